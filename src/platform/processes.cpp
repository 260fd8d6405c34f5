#include <algorithm>
#include <cctype>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// The kernel keeps a process name in 15 bytes.
constexpr std::size_t ProcessNameLength = 15;

bool sameProcessName(std::string_view listed, std::string_view name)
{
    if(listed.empty() || name.empty())
        return false;
    return listed == name || (listed.size() == ProcessNameLength && name.starts_with(listed));
}

std::string readProcFile(pid_t pid, const char* entry)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + entry, std::ios::binary);
    std::string text;
    std::getline(file, text, '\n');
    return text;
}

// The two names a process goes by: the kernel's, and that of the program it was started as.
bool processHasName(pid_t pid, std::string_view name)
{
    if(sameProcessName(readProcFile(pid, "comm"), name))
        return true;
    const std::string cmdline = readProcFile(pid, "cmdline");
    const std::string program = cmdline.substr(0, cmdline.find('\0'));
    return !program.empty() && fs::path(program).filename() == name;
}

class SpawnSettings
{
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&m_actions);
        // Sockets and files of ours are not the child's business.
        posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);

        posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        // SIGPIPE and friends are ignored here; a child starts with the ordinary dispositions.
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

bool holdsNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

} // namespace

bool Platform::spawnProcess(const std::string& process, const std::vector<std::string>& args)
{
    return launch(process, args, false);
}

bool Platform::launch(const std::string& program, const std::vector<std::string>& args, bool searchPath)
{
    // A NUL would silently cut an argument short.
    if(program.empty() || holdsNul(program) || std::any_of(args.begin(), args.end(), holdsNul))
        return false;

    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for(const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const SpawnSettings settings;
    pid_t pid = 0;
    const int result = searchPath
        ? posix_spawnp(&pid, program.c_str(), settings.actions(), settings.attributes(), argv.data(), environ)
        : posix_spawn(&pid, program.c_str(), settings.actions(), settings.attributes(), argv.data(), environ);
    if(result != 0)
        return false;

    std::lock_guard lock(m_childrenMutex);
    reapExitedChildren();
    m_children.push_back({pid, fs::path(program).filename().string()});
    return true;
}

// Called with the children's lock held. A child stays unreaped until seen here, so its pid
// cannot pass to another process while it is on the list.
void Platform::reapExitedChildren()
{
    std::erase_if(m_children, [](const Child& child) { return waitpid(child.pid, nullptr, WNOHANG) != 0; });
}

bool Platform::killProcess(std::string_view name)
{
    std::lock_guard lock(m_childrenMutex);
    reapExitedChildren();
    bool killed = false;
    std::erase_if(m_children, [&](const Child& child) {
        if(child.name != name && !processHasName(child.pid, name))
            return false;
        if(kill(child.pid, SIGKILL) != 0)
            return false;
        waitpid(child.pid, nullptr, 0);
        killed = true;
        return true;
    });
    return killed;
}

bool Platform::isProcessRunning(std::string_view name) const
{
    if(name.empty())
        return false;
    std::error_code ec;
    for(fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if(entry.empty() || !std::all_of(entry.begin(), entry.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        if(processHasName(static_cast<pid_t>(std::stol(entry)), name))
            return true;
    }
    return false;
}
