/*
 * Records a modification time for the files of reloadable modules in build, then compares those
 * times with the disk in findChanged, which reports one changed file's module per call.
 */
#include "foundation/modules/modulewatch.h"

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "platform/platform.h"

int64_t ModuleWatchList::modificationTime(const std::string& path)
{
    return g_platform.getFileModificationTime(g_resources.getRealPath(path));
}

ModuleWatchList ModuleWatchList::build(const std::deque<ModulePtr>& modules)
{
    ModuleWatchList watchList;
    for(const ModulePtr& module : modules) {
        if(!module->isReloadable())
            continue;
        WatchEntry entry{module, {}};
        for(const std::string& file : g_resources.listDirectoryFiles(module->getName() + "/", true, false, true)) {
            const int64_t time = modificationTime(file);
            // Files without a positive time are left out, so they are never compared later.
            if(time > 0)
                entry.files.push_back(std::make_shared<FileInfo>(FileInfo{file, time}));
        }
        if(entry.files.empty())
            g_logger.warning("ERROR: unable to find any file for module(" + module->getName() + ")");
        else
            watchList.m_entries.push_back(std::move(entry));
    }
    return watchList;
}

ModulePtr ModuleWatchList::findChanged() const
{
    for(const WatchEntry& entry : m_entries) {
        for(const std::shared_ptr<FileInfo>& file : entry.files) {
            const int64_t time = modificationTime(file->path);
            // Only a later time counts; a file replaced by an older copy is not reported.
            if(time > file->time) {
                // The other files keep their times: if two files of a module changed, the next
                // call returns the module again.
                file->time = time;
                return entry.module;
            }
        }
    }
    return nullptr;
}

std::size_t ModuleWatchList::fileCount() const
{
    std::size_t count = 0;
    for(const WatchEntry& entry : m_entries)
        count += entry.files.size();
    return count;
}
