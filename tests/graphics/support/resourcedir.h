#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

// A temporary work directory mounted as the resource manager's search path and write directory.
class ResourceDir
{
public:
    ResourceDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvo-graphics-XXXXXX").string();
        if(!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary directory");
        m_path = pattern;
        g_resources.init(nullptr);
        g_resources.setWorkDir(m_path.string() + "/");
        g_resources.addSearchPath(m_path.string());
        g_resources.setWriteDir(m_path.string());
    }
    ~ResourceDir()
    {
        g_resources.terminate();
        g_resources.setWorkDir("");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ResourceDir(const ResourceDir&) = delete;
    ResourceDir& operator=(const ResourceDir&) = delete;

    void write(const std::string& name, const std::string& contents) const
    {
        const auto file = m_path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }
    // Moves the file's modification time forward, as an edit a few seconds later would.
    void touchLater(const std::string& name, int seconds) const
    {
        const auto file = m_path / name;
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(seconds));
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// How many kept log messages contain the text (compare before and after a call).
inline int countLogged(const std::string& text)
{
    int count = 0;
    for(const auto& m : g_logger.keptMessages())
        if(m.message.find(text) != std::string::npos)
            ++count;
    return count;
}
