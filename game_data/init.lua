-- The first script of the bundled work directory. Until the interface modules exist it only
-- reports that it ran and ends the program.
g_logger.info("Korvo work directory loaded")
g_app.exit()
