-- The game screen: the map widget following the player, the player's health and mana, a console
-- of what is said with a chat line, and the walking keys (arrows, and the numpad with diagonals).
GameScreen = {}

local screen
local MaxConsoleLines = 7
-- A session that ends without a logout asked for, and with no error told, lost its connection:
-- the engine tells nothing when the server closes it.
local ConnectionLost = "The connection to the game world was lost."
local endTold = false
local North, East, South, West, NorthEast, SouthEast, SouthWest, NorthWest = 0, 1, 2, 3, 4, 5, 6, 7
local walkKeys = {
  [Keys.Up] = North, [Keys.Right] = East, [Keys.Down] = South, [Keys.Left] = West,
  [Keys.Numpad8] = North, [Keys.Numpad6] = East, [Keys.Numpad2] = South, [Keys.Numpad4] = West,
  [Keys.Numpad9] = NorthEast, [Keys.Numpad3] = SouthEast, [Keys.Numpad1] = SouthWest, [Keys.Numpad7] = NorthWest,
}
-- With Num Lock on the window reports the numpad as typed text alone, with no key held (its
-- operators so with Num Lock off too): its digits walk, the rest do nothing, and none types; digits
-- and signs typed with a key held come from the main keys.
local numpadTexts = {
  ["8"] = North, ["6"] = East, ["2"] = South, ["4"] = West,
  ["9"] = NorthEast, ["3"] = SouthEast, ["1"] = SouthWest, ["7"] = NorthWest,
  ["0"] = false, ["5"] = false, ["."] = false,
  ["+"] = false, ["-"] = false, ["*"] = false, ["/"] = false,
}

function GameScreen.init()
  screen = g_ui.loadUI("/game/game", g_ui.getRootWidget())
  screen:hide()
  screen.side.logout.onClick = GameScreen.logout
  -- The keys walk wherever the focus is on the screen; the chat line takes them before its
  -- own cursor keys would.
  local function walk(key, modifiers)
    if modifiers ~= 0 or not walkKeys[key] then return false end
    g_game.walk(walkKeys[key])
    return true
  end
  screen.onKeyPress = function(_, key, modifiers) return walk(key, modifiers) end
  local chatLine = screen.console.chatLine
  chatLine.onKeyPress = function(_, key, modifiers)
    if walk(key, modifiers) then return true end
    if key == Keys.Enter then
      GameScreen.say(chatLine:getText())
      return true
    end
    return false
  end
  -- The keys held, as the chat line saw them go down and up.
  local held, undoing = {}, false
  chatLine.onKeyDown = function(_, key) held[key] = true return false end
  chatLine.onKeyUp = function(_, key) held[key] = nil return false end
  chatLine.onFocusChange = function(_, focused) if not focused then held = {} end end
  -- A byte the numpad typed is taken out again at once, and walks.
  chatLine.onTextChange = function(_, text, oldText)
    if undoing or next(held) ~= nil or #text ~= #oldText + 1 then return end
    local at = chatLine:getCursorPos()
    local typed = text:sub(at, at)
    if numpadTexts[typed] == nil or text:sub(1, at - 1) .. text:sub(at + 1) ~= oldText then return end
    undoing = true
    chatLine:setText(oldText)
    chatLine:setCursorPos(at - 1)
    undoing = false
    if numpadTexts[typed] then g_game.walk(numpadTexts[typed]) end
  end
  g_game.onGameStart = GameScreen.show
  g_game.onGameEnd = GameScreen.hide
  local function failed(message)
    endTold = true
    EnterGame.show()
    EnterGame.setStatus(message)
  end
  g_game.onLoginError = failed
  g_game.onConnectionError = failed
  g_game.onTalk = function(name, level, mode, text, channelId, position)
    GameScreen.addLine(name .. ": " .. text)
    -- Speech said at a place also shows over the map. A bubble ends a few pixels below the top of
    -- the tile it stands on, where the speaker's name is: it stands a tile further north, above the name.
    if position then
      local bubble = StaticText.create()
      bubble:addMessage(name, mode, text)
      g_map.addStaticText(bubble, { x = position.x, y = math.max(position.y - 1, 0), z = position.z })
    end
  end
  g_game.onTextMessage = function(mode, text) GameScreen.addLine(text) end
  LocalPlayer.onHealthChange = function(player, health, maxHealth) GameScreen.showBar("health", health, maxHealth) end
  LocalPlayer.onManaChange = function(player, mana, maxMana) GameScreen.showBar("mana", mana, maxMana) end
  LocalPlayer.onPositionChange = function(player, position) GameScreen.showPosition(position) end
end

function GameScreen.show()
  endTold = false
  EnterGame.hide()
  screen.console.lines:destroyChildren()
  local player = g_game.getLocalPlayer()
  screen.side.name:setText(g_game.getCharacterName())
  GameScreen.showBar("health", player:getHealth(), player:getMaxHealth())
  GameScreen.showBar("mana", player:getMana(), player:getMaxMana())
  screen.gameMapPanel:followCreature(player)
  screen:show()
  Client.focus(screen.console.chatLine)
  GameScreen.addLine("Welcome to " .. g_game.getWorldName() .. ".")
end

function GameScreen.hide()
  screen:hide()
  EnterGame.show()
  if not endTold then EnterGame.setStatus(ConnectionLost) end
end

-- The way out of the game: the session ends when the server closes it.
function GameScreen.logout()
  endTold = true
  g_game.safeLogout()
end

function GameScreen.say(text)
  if text == "" then return end
  g_game.talk(text)
  screen.console.chatLine:setText("")
end

function GameScreen.addLine(text)
  local lines = screen.console.lines
  local line = g_ui.createWidget("ConsoleLine", lines)
  line:setText(text)
  while lines:getChildCount() > MaxConsoleLines do
    lines:getFirstChild():destroy()
  end
end

function GameScreen.showBar(id, value, maximum)
  local bar = screen.side[id]
  local full = screen.side:getPaddingRect().width -- the side panel's width within its padding
  bar:setText(string.format("%d / %d", value, maximum))
  -- The bar's colour covers the share that is left; the rest of the width stays dark.
  bar:setWidth(math.max(1, math.floor(full * (maximum > 0 and value / maximum or 0))))
end

function GameScreen.showPosition(position)
  if position then
    screen.side.position:setText(string.format("%d, %d, %d", position.x, position.y, position.z))
  end
end

function GameScreen.map() return screen.gameMapPanel end
function GameScreen.consoleText()
  local texts = {}
  for _, line in ipairs(screen.console.lines:getChildren()) do texts[#texts + 1] = line:getText() end
  return table.concat(texts, "\n")
end
