/*
 * Starts a program with fork and execve, its output and error streams each tied to a pipe, and
 * gathers both until they close. The constructor only starts the program; wait() drains the pipes,
 * enforces the time limit and reaps the process, and a second call returns a default result. The
 * destructor kills and reaps a program nobody waited for, so no zombie stays behind.
 */
#include "support/process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// This process's environment with the extra NAME=value entries in place of the ones they name.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> entries;
    const auto overridden = [&extra](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        return std::any_of(extra.begin(), extra.end(), [name](const std::string& e) {
            // The '=' must come right after the name: an extra PATHEXT=1 shares four letters with
            // an inherited PATH=/bin but does not replace it.
            return e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=';
        });
    };
    for(char** entry = environ; *entry; ++entry) {
        if(!overridden(*entry))
            entries.emplace_back(*entry);
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, const ProcessOptions& options)
    : m_timeoutSeconds(options.timeoutSeconds)
{
    int outPipe[2], errPipe[2];
    // On failure m_pid stays -1, which makes wait() return at once with exit code -1.
    // Close-on-exec keeps the pipe ends out of the started program.
    if(pipe2(outPipe, O_CLOEXEC) != 0)
        return;
    if(pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }

    // Built before the fork: the child of a program with threads must not allocate (another
    // thread may have held the allocator's lock at the fork).
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for(const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> environment = childEnvironment(options.environment);
    std::vector<char*> envp;
    for(const auto& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    m_pid = fork();
    if(m_pid == 0) {
        // The duplicates made by dup2 do not carry close-on-exec, so these two survive execve.
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if(!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
            _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    // The parent must drop its write ends, or the reads below would never see the end of the
    // stream.
    close(outPipe[1]);
    close(errPipe[1]);
    m_out = outPipe[0];
    m_err = errPipe[0];
}

ChildProcess::~ChildProcess()
{
    if(m_pid > 0 && !m_waited) {
        kill(m_pid, SIGKILL);
        wait();
    }
}

ProcessResult ChildProcess::wait()
{
    ProcessResult result;
    if(m_pid <= 0 || m_waited)
        return result;
    m_waited = true;

    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeoutSeconds);
    int open = 2;
    while(open > 0) {
        // Past the deadline the program is killed; what it wrote is still read until the pipes close.
        if(std::chrono::steady_clock::now() > deadline)
            kill(m_pid, SIGKILL);
        // The 100 ms limit brings the loop back to the deadline check even when the program is
        // silent. Repeated kills are harmless, since the pid is not reused before wait4 reaps it.
        if(::poll(fds, 2, 100) <= 0)
            continue;
        for(auto& fd : fds) {
            if(fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
            if(n > 0) {
                (fd.fd == m_out ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fd.fd);
                // poll skips negative descriptors, so the other pipe can go on being read alone.
                fd.fd = -1;
                --open;
            }
        }
    }

    int status = 0;
    // wait4 reports the usage of this one child, where getrusage would mix in other children.
    rusage usage{};
    wait4(m_pid, &status, 0, &usage);
    result.peakResidentKilobytes = usage.ru_maxrss;
    if(WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if(WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args, const ProcessOptions& options)
{
    return ChildProcess(program, args, options).wait();
}
