#include "platform/platform.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

#include <absl/container/flat_hash_map.h>

// Nothing to build: the desktop device on Linux is there before any other object.
constinit Platform g_platform;

namespace {

const absl::flat_hash_map<int32_t, std::string>& deviceNames()
{
    static const absl::flat_hash_map<int32_t, std::string> names{
        {Platform::Desktop, "desktop"},
        {Platform::Mobile, "mobile"},
        {Platform::Console, "console"},
    };
    return names;
}

const absl::flat_hash_map<int32_t, std::string>& osNames()
{
    static const absl::flat_hash_map<int32_t, std::string> names{
        {Platform::Windows, "windows"}, {Platform::Linux, "linux"}, {Platform::macOS, "macos"},
        {Platform::Android, "android"}, {Platform::iOS, "ios"},
    };
    return names;
}

std::string nameOf(const absl::flat_hash_map<int32_t, std::string>& names, int32_t value)
{
    const auto it = names.find(value);
    return it == names.end() ? std::string() : it->second;
}

int32_t valueOf(const absl::flat_hash_map<int32_t, std::string>& names, std::string_view name)
{
    for(const auto& [value, text] : names) {
        if(text == name)
            return value;
    }
    return 0;
}

// The arguments exactly as the kernel holds them, program first; nothing when unreadable.
std::optional<std::vector<std::string>> ownArguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    if(!file)
        return std::nullopt;
    const std::string raw{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if(raw.empty())
        return std::nullopt;

    std::vector<std::string> args;
    std::size_t start = 0;
    while(start < raw.size()) {
        const std::size_t end = raw.find('\0', start);
        const std::size_t stop = end == std::string::npos ? raw.size() : end;
        args.emplace_back(raw, start, stop - start);
        start = stop + 1;
    }
    return args;
}

// A directory as callers join names to it: with a trailing "/"; "" when it could not be had.
std::string directoryText(const std::filesystem::path& dir, const std::error_code& ec)
{
    if(ec)
        return {};
    std::string text = dir.string();
    if(!text.ends_with('/'))
        text += '/';
    return text;
}

} // namespace

void Platform::init(std::vector<std::string>& args)
{
    if(auto own = ownArguments())
        args = std::move(*own);
    m_device = Device(Desktop, Linux);
}

std::string Platform::getDeviceShortName(DeviceType type) const
{
    return nameOf(deviceNames(), type == DeviceUnknown ? m_device.type : type);
}

std::string Platform::getOsShortName(OperatingSystem os) const
{
    return nameOf(osNames(), os == OsUnknown ? m_device.os : os);
}

Platform::DeviceType Platform::lookupDeviceType(std::string_view name)
{
    return static_cast<DeviceType>(valueOf(deviceNames(), name));
}

Platform::OperatingSystem Platform::lookupOsType(std::string_view name)
{
    return static_cast<OperatingSystem>(valueOf(osNames(), name));
}

int Platform::getProcessId() const
{
    return static_cast<int>(getpid());
}

std::string Platform::getCurrentDir() const
{
    std::error_code ec;
    return directoryText(std::filesystem::current_path(ec), ec);
}

std::string Platform::getTempPath() const
{
    std::error_code ec;
    return directoryText(std::filesystem::temp_directory_path(ec), ec);
}
