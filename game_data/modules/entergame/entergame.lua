-- The start screen and the character list. The account login goes over HTTP to the login
-- service, whose answer (through LoginHttp) calls EnterGame.loginSuccess or EnterGame.loginFailed.
EnterGame = {}

local window, characterList, login
local requestId = 0
local account = { name = "", password = "", session = "", worlds = {}, characters = {}, selected = 1 }

local function onLoopback(host)
  return host == "127.0.0.1" or host == "localhost"
end

local function choose(index)
  account.selected = index
  for i, row in ipairs(characterList.characters:getChildren()) do
    row:setBackgroundColor(i == index and "#3c5a8c" or "#00000000")
  end
end

function EnterGame.init()
  window = g_ui.loadUI("/entergame/entergame", g_ui.getRootWidget())
  window.server:setText(Client.defaultServer())
  window.account:setText(Client.setting("account"))
  window.password:setTextHidden(true)
  window.login.onClick = EnterGame.doLogin
  -- Enter logs in from any field (the fields leave it to the window); Tab goes from field to field.
  window.onKeyPress = function(_, key, modifiers)
    if key ~= Keys.Enter or modifiers ~= 0 then return false end
    EnterGame.doLogin()
    return true
  end
  characterList = g_ui.loadUI("/entergame/characterlist", g_ui.getRootWidget())
  characterList:hide()
  characterList.back.onClick = EnterGame.show
  characterList.enter.onClick = EnterGame.enterWorld
  -- Up and Down choose a character, Enter enters the game with it.
  characterList.onKeyPress = function(_, key, modifiers)
    if modifiers ~= 0 then return false end
    if key == Keys.Enter then
      EnterGame.enterWorld()
    elseif key == Keys.Up or key == Keys.Down then
      local count = #account.characters
      if count > 0 then choose((account.selected + (key == Keys.Down and 0 or count - 2)) % count + 1) end
    else
      return false
    end
    return true
  end
  EnterGame.show()
end

function EnterGame.show()
  characterList:hide()
  window:show()
  window:raise()
  -- The keyboard goes to the account, or to the password when the account is remembered.
  Client.focus(window.account:getText() == "" and window.account or window.password)
end

function EnterGame.hide()
  window:hide()
  characterList:hide()
end

function EnterGame.setStatus(text)
  window.status:setText(text)
end

-- Fills the fields (an automatic run does so).
function EnterGame.setCredentials(server, name, password)
  window.server:setText(server)
  window.account:setText(name)
  window.password:setText(password)
end

function EnterGame.doLogin()
  local host, digits = window.server:getText():match("^%s*([^:%s]+):(%d+)%s*$")
  -- The login's port is 16-bit: a larger number would reach another port.
  local port = digits and tonumber(digits)
  if not port or port < 1 or port > 65535 then
    EnterGame.setStatus("The server address reads host:port, e.g. 127.0.0.1:7171.")
    return
  end
  local failure = Client.prepareGame()
  if failure then
    EnterGame.setStatus(failure)
    return
  end
  account.name = window.account:getText()
  account.password = window.password:getText()
  Client.remember("server", window.server:getText())
  Client.remember("account", account.name)
  EnterGame.setStatus("Logging in...")
  requestId = requestId + 1
  login = LoginHttp.create()
  -- Plain HTTP only to this machine; anywhere else the password goes over HTTPS.
  login:httpLogin(host, "/login", port, account.name, account.password, requestId, onLoopback(host), "")
end

function EnterGame.loginFailed(id, message)
  if id ~= requestId then return end
  EnterGame.setStatus(message)
end

function EnterGame.loginSuccess(id, session, worlds, characters)
  if id ~= requestId then return end
  account.session = (json.decode(session) or {}).sessionkey or ""
  account.worlds = {}
  for _, world in ipairs(json.decode(worlds) or {}) do
    account.worlds[world.id] = world
  end
  account.characters = json.decode(characters) or {}
  EnterGame.setStatus("")
  EnterGame.showCharacters()
end

function EnterGame.showCharacters()
  characterList.characters:destroyChildren()
  for i, character in ipairs(account.characters) do
    local world = account.worlds[character.worldid] or {}
    local row = g_ui.createWidget("Label", characterList.characters)
    row:setPhantom(false)
    row:setText(string.format("%s (%s)", character.name or "?", world.name or "?"))
    row.onClick = function() choose(i) end
    row.onDoubleClick = function() choose(i) EnterGame.enterWorld() end
  end
  choose(1)
  window:hide()
  characterList:show()
  characterList:raise()
  Client.focus(characterList)
end

-- The selected character's world, then the game session (see the game module).
function EnterGame.enterWorld()
  local character = account.characters[account.selected]
  if not character then return end
  local world = account.worlds[character.worldid]
  if not world then return end
  -- A world that names its RSA key (as tools/worldserver does) takes the login block encrypted
  -- with it, and the session under the key that block hands over.
  local encrypted = world.rsamodulus ~= nil and g_crypt.rsaSetPublicKey(world.rsamodulus, world.rsaexponent or "65537")
  g_game.setFeature(Client.LoginEncryptionFeature, encrypted and true or false)
  g_game.loginWorld(account.name, account.password, world.name, world.externaladdress, world.externalport,
    character.name, "", account.session, "")
end

function EnterGame.selectedCharacter()
  local character = account.characters[account.selected]
  return character and character.name
end
