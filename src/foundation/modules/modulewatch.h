#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/modules/module.h"

// The files of the reloadable modules with the modification times last seen (100-ns ticks as the
// platform reports them). Copies share the times, so a time kept by one check is seen by the next.
class ModuleWatchList
{
public:
    // Each reloadable module's files below "<name>/" (a path relative to the running script);
    // modules without any file are not watched.
    static ModuleWatchList build(const std::deque<ModulePtr>& modules);

    // The first watched module, in list order, with a file newer than last seen; that file's new
    // time is kept. Null when nothing changed. Reads only the file system: safe on a pool thread
    // while no other check runs.
    ModulePtr findChanged() const;

    std::size_t fileCount() const;

private:
    struct FileInfo
    {
        std::string path;
        int64_t time;
    };
    struct WatchEntry
    {
        ModulePtr module;
        std::vector<std::shared_ptr<FileInfo>> files;
    };

    static int64_t modificationTime(const std::string& path);

    std::vector<WatchEntry> m_entries;
};
