/*
 * Reports the processor name, memory figures and system name on Linux by reading /proc, the
 * os-release files and system calls afresh on each call. The text helpers return an empty string
 * when a key or file is absent, which the name getters use to pick a fallback. The memory getters
 * return 0 on failure.
 */
#include <fstream>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/platform.h"

namespace {

// Carriage returns are cut at the end only: "\tIntel X " has first 1 and last 7, giving the 7
// characters "Intel X".
std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if(first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The value of the first "key: value" line with that key, as /proc/cpuinfo writes them.
std::string cpuInfoValue(std::string_view key)
{
    std::ifstream file("/proc/cpuinfo");
    for(std::string line; std::getline(file, line);) {
        const auto colon = line.find(':');
        // The key is trimmed because it may be padded before the colon, then compared whole, so
        // "model" does not match "model name".
        if(colon != std::string::npos && trimmed(std::string_view(line).substr(0, colon)) == key)
            return trimmed(std::string_view(line).substr(colon + 1));
    }
    return {};
}

// The value of "KEY=value" in an os-release file, with its quotes taken off.
std::string osReleaseValue(std::string_view key)
{
    for(const char* name : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream file(name);
        for(std::string line; std::getline(file, line);) {
            // The size test guards the index after it, and requiring '=' there rejects longer keys
            // that merely start with this one.
            if(!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=')
                continue;
            std::string value = trimmed(std::string_view(line).substr(key.size() + 1));
            // Two characters at least, so a lone quote is not taken as both ends.
            if(value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

std::string bitness(std::string_view machine)
{
    if(machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" || machine == "riscv64" || machine == "s390x")
        return ", 64-bit";
    if(machine.size() == 4 && machine.front() == 'i' && machine.substr(2) == "86")
        return ", 32-bit";
    return {};
}

} // namespace

std::string Platform::getCPUName() const
{
    std::string name = cpuInfoValue("model name");
    return name.empty() ? cpuInfoValue("Hardware") : name;
}

uint64_t Platform::getTotalSystemMemory() const
{
    struct sysinfo info{};
    if(sysinfo(&info) != 0)
        return 0;
    // Widened before multiplying, since totalram counts units of mem_unit bytes and may be a
    // 32-bit type.
    return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

uint64_t Platform::getMemoryUsage() const
{
    std::ifstream file("/proc/self/statm");
    uint64_t pages = 0;
    uint64_t resident = 0;
    if(!(file >> pages >> resident))
        return 0;
    // The second statm field counts resident pages: 2560 pages of 4096 bytes give 10485760.
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

std::string Platform::getOSName() const
{
    std::string name = osReleaseValue("PRETTY_NAME");
    struct utsname system{};
    const bool known = uname(&system) == 0;
    if(name.empty())
        name = known ? system.sysname : "Linux";
    if(!known)
        return name;
    return fmt::format("{} (build {}){}", name, system.release, bitness(system.machine));
}
