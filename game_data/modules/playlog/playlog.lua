-- What the player sees, told for a test that plays with the keyboard and the mouse (started when
-- KORVO_PLAYLOG is set; it presses nothing itself). Each line goes to "playlog.txt" in the user
-- directory at once, and to the log after "playlog: ": "screen <start|characters|game>" when a
-- screen comes up, "at <x> <y> <z>" when the local player stands on a new tile, "status <text>"
-- when the start screen shows a new status, "console <line>" for each new console line and, on
-- the game screen, "fps <n> max <limit>" at the end of every second (the frames drawn in it and
-- the frame limit). Screens, tiles, statuses and console lines also get a screenshot in the user
-- directory, "playlog-<n>-<what>.png", taken before their line is told.
PlayLog = {}

local Poll = 50 -- milliseconds between looks
local Settle = 300 -- milliseconds for a new screen or step to be drawn before its screenshot
-- The first frames of a new screen take longest: no screenshot is taken before the screen has been
-- up this long (KORVO_PLAYLOG_SETTLE, milliseconds, gives a slower build more).
local ScreenSettle = math.max(tonumber(os.getenv("KORVO_PLAYLOG_SETTLE")) or Settle, Settle)
local shot = 0
local seen = {}
local screenSince = 0

local function tell(line)
  g_logger.info("playlog: " .. line)
  local file = io.open(g_resources.getWriteDir() .. "/playlog.txt", "a")
  if file then
    file:write(line, "\n")
    file:close()
  end
end

local function screenNow()
  local root = g_ui.getRootWidget()
  local function shown(id)
    local widget = root:getChildById(id)
    return widget and widget:isVisible()
  end
  if shown("gameScreen") and g_game.isOnline() then return "game" end
  if shown("characterList") then return "characters" end
  if shown("enterGame") then return "start" end
  return nil
end

-- What waits for its time: the engine holds scheduled functions weakly, so the play log keeps
-- its own queue and runs it from the one loop it keeps.
local pending = {}
local function later(delay, action)
  pending[#pending + 1] = { at = g_clock.millis() + delay, action = action }
end

-- The screenshot is read at the next frame after it is asked for and written by a worker
-- thread; the line follows once the file is there, so that a reader of the line finds its
-- picture however busy the machine is (after ten seconds it is told without it).
local function report(what, line)
  later(math.max(Settle, screenSince + ScreenSettle - g_clock.millis()), function()
    shot = shot + 1
    local file = string.format("/playlog-%d-%s.png", shot, what)
    g_app.doScreenshot(file)
    local waited = 0
    local function tellOnceWritten()
      if g_resources.fileExists(file) or waited >= 10000 then
        tell(line)
        return
      end
      waited = waited + 50
      later(50, tellOnceWritten)
    end
    later(50, tellOnceWritten)
  end)
end

local function look()
  local screen = screenNow()
  if screen ~= seen.screen then
    seen.screen, seen.at = screen, nil
    screenSince = g_clock.millis()
    if screen then report(screen, "screen " .. screen) end
  end
  local status = screen == "start" and g_ui.getRootWidget():getChildById("enterGame").status:getText() or ""
  if status ~= seen.status then
    seen.status = status
    if status ~= "" then report("status", "status " .. status) end
  end
  local player = g_game.getLocalPlayer()
  if screen ~= "game" or not player or player:isWalking() then return end
  local pos = player:getPosition()
  local at = pos and string.format("%d %d %d", pos.x, pos.y, pos.z)
  if at and at ~= seen.at then
    seen.at = at
    report("at-" .. at:gsub(" ", "-"), "at " .. at)
  end
end

function PlayLog.init()
  if not os.getenv("KORVO_PLAYLOG") then return end
  local addLine = GameScreen.addLine
  GameScreen.addLine = function(text)
    addLine(text)
    report("console", "console " .. text)
  end
  g_app.onFps = function(fps)
    if seen.screen == "game" then tell(string.format("fps %d max %d", fps, g_app.getMaxFps())) end
  end
  PlayLog.loop = function()
    local due, now = {}, g_clock.millis()
    for i = #pending, 1, -1 do
      if pending[i].at <= now then table.insert(due, 1, table.remove(pending, i)) end
    end
    for _, entry in ipairs(due) do entry.action() end
    look()
    g_dispatcher.scheduleEvent(PlayLog.loop, Poll)
  end
  g_dispatcher.scheduleEvent(PlayLog.loop, Poll)
end
