-- A scripted run of the bundled modules, started when KORVO_AUTOPLAY is set (tests do): it logs
-- into KORVO_SERVER as account "test", walks a few steps with the walking keys, says a line, logs
-- out and ends the program. A screenshot of each step goes to the user directory as
-- "autoplay-<n>-<step>.png"; "autoplay: done" is logged at the end, "autoplay failed: ..." on a fault.
Autoplay = {}

local Patience = 20000 -- milliseconds a step may wait
local Settle = 400     -- milliseconds for the screen to settle before a screenshot
local Line = "Hello, world"

local steps, current, started, shot = {}, 0, 0, 0

local function player() return g_game.getLocalPlayer() end

-- The dispatcher holds script functions weakly: each pending one is kept here until it runs.
local held = {}
local function later(f, delay)
  local wrapper
  wrapper = function()
    held[wrapper] = nil
    f()
  end
  held[wrapper] = true
  g_dispatcher.scheduleEvent(wrapper, delay)
end

local function at(x, y)
  local p = player()
  if not p or p:isWalking() then return false end
  local pos = p:getPosition()
  return pos and pos.x == x and pos.y == y
end

local function press(key)
  local chatLine = GameScreen.map():getParent().console.chatLine
  chatLine.onKeyPress(chatLine, key, 0)
end

-- Text cursors blink: the screenshots leave them out, so that two runs take the same pictures.
-- They are hidden when a step is ready, so the frames of the settling time show them hidden.
local function hideCursors(widget)
  for _, child in ipairs(widget:recursiveGetChildren()) do
    if child.setCursorVisible then child:setCursorVisible(false) end
  end
end

local function screenshot(name)
  shot = shot + 1
  g_app.doScreenshot(string.format("/autoplay-%d-%s.png", shot, name))
  g_logger.info("autoplay: screenshot " .. name)
end

-- Each step: what it waits for, then what it does once that holds and the screen settled.
local function step(name, ready, act)
  steps[#steps + 1] = { name = name, ready = ready, act = act }
end

local function fail(reason)
  g_logger.error("autoplay failed: " .. reason)
  g_app.exit()
end

local function run()
  local s = steps[current]
  if not s then return end
  if g_clock.millis() - started > Patience then
    fail("step '" .. s.name .. "' did not come about")
    return
  end
  if not s.ready() then
    later(run, 50)
    return
  end
  hideCursors(g_ui.getRootWidget())
  later(function()
    screenshot(s.name)
    -- The screenshot is read at the next frame; the step acts after it.
    later(function()
      local ok, err = pcall(s.act or function() end)
      if not ok then
        fail("step '" .. s.name .. "': " .. tostring(err))
        return
      end
      current = current + 1
      started = g_clock.millis()
      run()
    end, 200)
  end, Settle)
end

function Autoplay.init()
  if not os.getenv("KORVO_AUTOPLAY") then return end
  local server = os.getenv("KORVO_SERVER") or ""
  -- The first screenshot waits for a second of frames drawn: on a busy machine the first frames
  -- may not have reached the screen within the settling time.
  step("start", function() return g_app.getGraphicsFps() > 0 end, function()
    EnterGame.setCredentials(server, "test", "test")
    EnterGame.doLogin()
  end)
  step("characters", function() return EnterGame.selectedCharacter() ~= nil end, EnterGame.enterWorld)
  step("game", function() return g_game.isOnline() and at(100, 100) end, function() press(Keys.Right) end)
  step("east", function() return at(101, 100) end, function() press(Keys.Down) end)
  step("south", function() return at(101, 101) end, function() press(Keys.Numpad3) end)
  step("southeast", function() return at(102, 102) end, function() GameScreen.say(Line) end)
  step("said", function() return GameScreen.consoleText():find(Line, 1, true) ~= nil end,
    function() GameScreen.logout() end)
  step("loggedout", function() return not g_game.isOnline() end, function()
    g_logger.info("autoplay: done")
    g_app.exit()
  end)
  current, started = 1, g_clock.millis()
  later(run, 500)
end
