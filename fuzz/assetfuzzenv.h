#pragma once

// The file system, a Lua state and a quiet logger for the asset-reader fuzz targets; each input
// is written as a file into a private temporary directory that the virtual file system mounts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/luainterface.h"

class AssetFuzzEnv
{
public:
    static AssetFuzzEnv& get()
    {
        static AssetFuzzEnv env;
        return env;
    }

    // Writes the bytes as /<name> of the virtual file system.
    void write(const std::string& name, const uint8_t* data, std::size_t size) const
    {
        std::ofstream out(m_dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    AssetFuzzEnv()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvofuzz.XXXXXX").string();
        if(!mkdtemp(pattern.data()))
            std::abort();
        m_dir = pattern;
        g_logger.setLevel(Fw::LogFatal);
        g_resources.init(nullptr);
        g_resources.addSearchPath(m_dir.string());
        g_lua.init();
    }
    ~AssetFuzzEnv()
    {
        g_lua.terminate();
        g_resources.terminate();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::filesystem::path m_dir;
};
