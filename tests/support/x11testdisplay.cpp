/*
 * Starts an Xvfb child process, learns its display number through a pipe and points this process's
 * environment at it on request. The constructor reports no error: a failed start leaves the name
 * empty, and use() then returns false. The destructor puts the environment back before it ends the
 * server.
 */
#include "support/x11testdisplay.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

X11TestDisplay::X11TestDisplay()
{
    int fds[2];
    if(pipe(fds) != 0)
        return;
    m_pid = fork();
    if(m_pid == 0) {
        close(fds[0]);
        if(const int null = open("/dev/null", O_WRONLY); null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        const std::string fd = std::to_string(fds[1]);
        // The server picks a free display number and writes it to the pipe once it accepts clients.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached when Xvfb can't be run; _exit skips the exit handlers inherited from the parent.
        _exit(127);
    }
    // With the parent's write end closed, a server that dies gives end of file, which ends the
    // loop before the deadline.
    close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while(m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{fds[0], POLLIN, 0};
        if(::poll(&pfd, 1, 100) <= 0)
            continue;
        char c;
        if(read(fds[0], &c, 1) != 1)
            break;
        if(c == '\n') {
            m_name = ":" + number;
            break;
        }
        number += c;
    }
    close(fds[0]);
}

X11TestDisplay::~X11TestDisplay()
{
    // Newest first, so a variable set by repeated calls of use() ends with its oldest value.
    for(auto it = m_previous.rbegin(); it != m_previous.rend(); ++it) {
        if(it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
    // Without a child m_pid is -1, and kill would then signal every process it may.
    if(m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

bool X11TestDisplay::use()
{
    if(m_name.empty())
        return false;
    setVariable("DISPLAY", m_name);
    // Software rendering: the same results on every machine.
    setVariable("LIBGL_ALWAYS_SOFTWARE", "1");
    return true;
}

void X11TestDisplay::setVariable(const char* name, const std::string& value)
{
    const char* previous = std::getenv(name);
    m_previous.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
    setenv(name, value.c_str(), 1);
}
