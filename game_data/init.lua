-- The first script of the bundled work directory. It sets up the user's own directory and the
-- settings; until the interface modules exist it then ends the program.
g_resources.setupUserWriteDir(g_app.getCompactName())
g_configs.loadSettings("/settings.zrml")
g_logger.setLogFile(g_resources.getWriteDir() .. "/korvo.log")

g_logger.info(string.format("%s %s (%s, %s) on %s", g_app.getName(), g_app.getVersion(),
  g_app.getBuildCompiler(), g_app.getBuildDate(), g_platform.getOSName()))

g_app.onRun = function()
  g_app.exit()
end
