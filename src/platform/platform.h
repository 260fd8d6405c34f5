#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Operating-system services: the command line, the device identity, processes, files inside
// the program's own directories, URLs and folders, and system information.
class Platform
{
public:
    enum DeviceType : int32_t {
        DeviceUnknown = 0,
        Desktop = 1,
        Mobile = 2,
        Browser = 3,
        Console = 4,
    };

    enum OperatingSystem : int32_t {
        OsUnknown = 0,
        Windows = 1,
        Linux = 2,
        macOS = 3,
        Android = 4,
        iOS = 5,
    };

    struct Device
    {
        constexpr Device() = default;
        constexpr Device(DeviceType t, OperatingSystem o) : type(t), os(o) {}
        bool operator==(const Device&) const = default;

        DeviceType type{DeviceUnknown};
        OperatingSystem os{OsUnknown};
    };

    // Refills `args` with the process's own arguments (program first) when they can be read;
    // then selects the desktop device on Linux.
    void init(std::vector<std::string>& args);

    const Device& getDevice() const { return m_device; }
    void setDevice(const Device& device) { m_device = device; }
    bool isDesktop() const { return m_device.type == Desktop; }
    bool isMobile() const { return m_device.type == Mobile; }
    bool isBrowser() const { return m_device.type == Browser; }
    bool isConsole() const { return m_device.type == Console; }

    // 0 stands for the current device type or operating system; "" for a number without a name.
    std::string getDeviceShortName(DeviceType type = DeviceUnknown) const;
    std::string getOsShortName(OperatingSystem os = OsUnknown) const;
    // Exact, case-sensitive; 0 for an unknown name.
    static DeviceType lookupDeviceType(std::string_view name);
    static OperatingSystem lookupOsType(std::string_view name);

    // Processes. The program gets `args` after its own path as its argument vector; no shell
    // is involved, so arguments reach it unchanged.
    bool spawnProcess(const std::string& process, const std::vector<std::string>& args);
    int getProcessId() const;
    // Whether any process of that name (as the system lists it) runs.
    bool isProcessRunning(std::string_view name) const;
    // Ends the still-running processes of that name that this program started, and only those.
    bool killProcess(std::string_view name);

    // Files: changed only inside the work and user directories, read there and in the search
    // paths of the resource manager.
    bool copyFile(const std::string& from, const std::string& to);
    bool fileExists(const std::string& file) const;
    bool removeFile(const std::string& file);
    // 100-ns ticks since 1601-01-01; 0 when the file cannot be read or lies outside the roots.
    int64_t getFileModificationTime(const std::string& file) const;

    // Both end with "/".
    std::string getTempPath() const;
    std::string getCurrentDir() const;

    // Through the desktop's opener. Without `now` the opening waits briefly, and a failure then
    // is logged, not returned.
    bool openUrl(std::string url, bool now = false);
    bool openDir(const std::string& path, bool now = false);

    std::string getCPUName() const;
    // Bytes: the machine's physical memory, and the part of it this process holds.
    uint64_t getTotalSystemMemory() const;
    uint64_t getMemoryUsage() const;
    std::string getOSName() const;

    // The address openUrl hands to the opener, or nothing when it refuses the text.
    static std::optional<std::string> checkedUrl(std::string url);

private:
    struct Child
    {
        pid_t pid;
        std::string name;
    };

    bool launch(const std::string& program, const std::vector<std::string>& args, bool searchPath);
    bool launchOpener(const std::string& target, bool now);
    void reapExitedChildren();
    enum class FileAccess { Read, Write, Remove };
    // The real path a file operation may touch, or nothing when it lies outside its directories.
    static std::optional<std::filesystem::path> allowedPath(std::string_view path, FileAccess access);

    Device m_device{Desktop, Linux};

    std::mutex m_childrenMutex;
    std::vector<Child> m_children;
};

extern Platform g_platform;
