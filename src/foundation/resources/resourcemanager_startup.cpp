// The two resource-manager routines that only the program entry uses.
#include "foundation/resources/resourcemanager.h"

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/app/relaunch.h"
#include "platform/platform.h"

bool ResourceManager::launchNewestExecutable(const std::vector<std::string>& args)
{
    const auto newest = Relaunch::newestCopy(m_executablePath);
    if(!newest)
        return false;

    // Start the newer copy first: a copy that cannot start (a broken download) must not cost the
    // program that still works.
    const std::vector<std::string> arguments(args.begin() + (args.empty() ? 0 : 1), args.end());
    if(!g_platform.spawnProcess(newest->string(), arguments)) {
        g_logger.error(fmt::format("Unable to start the newer executable '{}'", newest->string()));
        return false;
    }
    Relaunch::removeOtherCopies(m_executablePath, *newest);
    return true;
}

std::vector<std::string> ResourceManager::workDirCandidates(const std::string& compactName) const
{
    const std::string programDir = getBaseDir();
    return {
        g_platform.getCurrentDir(),
        programDir,
        programDir + "game_data/",
        programDir + "../",
        programDir + "../share/" + compactName + "/",
    };
}

bool ResourceManager::discoverWorkDir(const std::string& existentFile, const std::string& compactName)
{
    // Mounted in front of everything but not listed among the search paths: a work-directory
    // write lists it, at the front, once it has mounted it there again.
    for(const auto& candidate : workDirCandidates(compactName)) {
        if(!mount(candidate, true))
            continue;
        if(fileExists(existentFile)) {
            g_logger.debug(fmt::format("Found work dir at '{}'", candidate));
            setWorkDir(candidate);
            return true;
        }
        unmount(candidate);
    }
    return false;
}
