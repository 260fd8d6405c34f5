#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A whole file as text, or an empty text when it cannot be read.
inline std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
