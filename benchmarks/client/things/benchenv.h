#pragma once

// What the asset benchmarks share: one temporary directory mounted as the root of the virtual file
// system (with a Lua state for the loaders' events), and memory figures of the process.
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/luainterface.h"

class BenchRoot
{
public:
    static BenchRoot& get()
    {
        static BenchRoot root;
        return root;
    }
    std::filesystem::path path(const std::string& name) const { return m_dir / name; }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories((m_dir / name).parent_path());
        std::ofstream(m_dir / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    BenchRoot()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvobench.XXXXXX").string();
        if(!mkdtemp(pattern.data()))
            std::abort();
        m_dir = pattern;
        g_logger.setLevel(Fw::LogError);
        g_resources.init(nullptr);
        g_resources.addSearchPath(m_dir.string());
        g_lua.init();
    }
    ~BenchRoot()
    {
        g_lua.terminate();
        g_resources.terminate();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::filesystem::path m_dir;
};

// Heap bytes in use, and the process's peak resident size so far, in MiB.
inline double heapInUseMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Starts a new peak for peakResidentMiB.
inline void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double peakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for(std::string line; std::getline(status, line);) {
        if(line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}
