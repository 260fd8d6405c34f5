-- The first script of the bundled work directory: it sets up the user's own directory and the
-- settings, then loads the interface modules of modules/ (a start screen, the character list and
-- the game screen). They are plain scripts shipped as data: any work directory may bring its own.
g_resources.setupUserWriteDir(g_app.getCompactName())
g_configs.loadSettings("/settings.zrml")
g_logger.setLogFile(g_resources.getWriteDir() .. "/korvo.log")

g_logger.info(string.format("%s %s (%s, %s) on %s", g_app.getName(), g_app.getVersion(),
  g_app.getBuildCompiler(), g_app.getBuildDate(), g_platform.getOSName()))

g_resources.addSearchPath(g_resources.getWorkDir() .. "modules", true)
g_modules.discoverModules()
g_modules.autoLoadModules(9999)
