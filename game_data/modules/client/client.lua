-- The window and what every screen shares: the font, the styles, the game's version and assets.
Client = {}

-- Key codes as the window reports them.
Keys = { Enter = 5, Up = 14, Down = 15, Left = 16, Right = 17,
  Numpad1 = 142, Numpad2 = 143, Numpad3 = 144, Numpad4 = 145, Numpad6 = 147, Numpad7 = 148, Numpad8 = 149,
  Numpad9 = 150 }

-- The world of tools/worldserver speaks version 1100 with account names.
Client.version = 1100
local AccountNamesFeature = 2
Client.LoginEncryptionFeature = 63
-- Frames drawn a second at most: without a limit the client draws as fast as it can, keeping
-- several cores busy under software OpenGL.
Client.MaxFps = 60

function Client.init()
  g_window.setTitle(g_app.getName())
  g_app.setMaxFps(Client.MaxFps)
  g_window.resize({ width = 800, height = 600 })
  -- DejaVu Sans, from Debian's fonts-dejavu-core.
  g_resources.addSearchPath("/usr/share/fonts/truetype/dejavu")
  g_fonts.importFontWithSize("/DejaVuSans.ttf", 12)
  -- the game's own texts (names, speech, numbers) take the fonts data/setup.zrml names
  g_gameConfig.loadFonts()
  g_ui.importStyle("/client/styles")
  -- Under every screen: without it, what a hidden screen drew would stay in the window.
  local background = g_ui.createWidget("UIWidget", g_ui.getRootWidget())
  background:setId("background")
  background:fill("parent")
  background:setBackgroundColor("#0b0d12")
  background:setPhantom(true)
  -- Never the keyboard's: a screen that hides would otherwise hand it the focus.
  background:setFocusable(false)
  g_window.show()
end

-- Gives the keyboard to a widget: focus runs down from the root, so every ancestor takes it too.
function Client.focus(widget)
  local chain = {}
  while widget and widget:getParent() do
    table.insert(chain, 1, widget)
    widget = widget:getParent()
  end
  for _, link in ipairs(chain) do link:focus() end
end

-- The server address to offer: KORVO_SERVER (as tools/run.sh sets it), else the last one used.
function Client.defaultServer()
  return os.getenv("KORVO_SERVER") or Client.setting("server")
end

-- A remembered text of settings.zrml ("" when none).
function Client.setting(key)
  local settings = g_configs.getSettings()
  return settings and settings:getValue(key) or ""
end

function Client.remember(key, value)
  local settings = g_configs.getSettings()
  if settings then settings:setValue(key, value) end
end

-- The version, features and assets of the game, before a login. Nil, or the reason it failed.
function Client.prepareGame()
  g_gameConfig.setLastSupportedVersion(Client.version)
  if g_game.getClientVersion() ~= Client.version then
    g_game.setClientVersion(Client.version)
    g_game.setProtocolVersion(Client.version)
  end
  g_game.enableFeature(AccountNamesFeature)
  if g_things.isDatLoaded() and g_sprites.isLoaded() then
    return nil
  end
  -- The assets of tools/worldserver, or a "things" folder of the work directory.
  local dir = os.getenv("KORVO_ASSETS")
  if dir then
    g_resources.addSearchPath(dir)
  else
    g_resources.addSearchPath(g_resources.getWorkDir() .. "things")
  end
  if not g_things.loadDat("/things") or not g_sprites.loadSpr("/things") then
    return "The game's assets (things.dat and things.spr) could not be loaded."
  end
  return nil
end
