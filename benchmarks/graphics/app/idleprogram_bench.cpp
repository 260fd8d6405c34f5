#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The processor time of the program itself while its init.lua only waits: read from the running
// program's own figures over a stretch that starts a while after its start. Needs an X display
// (DISPLAY).
namespace {

namespace fs = std::filesystem;

constexpr int SettleMillis = 1000;
constexpr int IdleMillis = 3000;
// The script ends the program well after the stretch measured.
constexpr int RunMillis = SettleMillis + IdleMillis + 2000;

struct IdleRun
{
    bool ended{false};
    bool measured{false};
    double processorSeconds{0};
    std::string output;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The processor time of all the threads of a running program so far.
bool processSeconds(pid_t pid, double& seconds)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the name, which is in parentheses and may hold spaces.
    const std::size_t close = stat.rfind(')');
    if(close == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for(int i = 3; i <= 15 && fields >> field; ++i) {
        if(i == 14)
            user = std::stoull(field);
        else if(i == 15)
            system = std::stoull(field);
    }
    seconds = double(user + system) / double(sysconf(_SC_CLK_TCK));
    return true;
}

// The script hides the window as the loops start (or leaves it as the program shows it), logs
// nothing more until it ends the program, and then tells whether the window was visible.
std::string idleScript(bool hidden)
{
    return std::string("g_logger.info('idle start')\n") +
           (hidden ? "g_app.onRun = function() g_window.hide() end\n" : "") +
           "g_dispatcher.scheduleEvent(function()\n"
           "  g_logger.info('idle end visible=' .. tostring(g_window.isVisible()))\n"
           "  g_app.exit()\n"
           "end, " +
           std::to_string(RunMillis) + ")\n";
}

IdleRun runIdleProgram(bool hidden)
{
    IdleRun run;
    std::string dir = (fs::temp_directory_path() / "korvoidle.XXXXXX").string();
    if(!mkdtemp(dir.data()))
        return run;
    std::ofstream(fs::path(dir) / "init.lua") << idleScript(hidden);
    const fs::path outPath = fs::path(dir) / "out.log";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string program = KORVO_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);

    if(spawned == 0) {
        // The stretch starts a while after the script ran, when the loops have settled.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while(readFile(outPath).find("idle start") == std::string::npos && std::chrono::steady_clock::now() < deadline &&
              waitpid(pid, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(SettleMillis));
        double before = 0, after = 0;
        run.measured = processSeconds(pid, before);
        std::this_thread::sleep_for(std::chrono::milliseconds(IdleMillis));
        run.measured = run.measured && processSeconds(pid, after);
        run.processorSeconds = after - before;

        // A program that never ends is killed, and the run counts as failed.
        int status = 0;
        while(waitpid(pid, &status, WNOHANG) == 0) {
            if(std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        run.ended = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.output = readFile(outPath);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return run;
}

bool ranIdle(const IdleRun& run, bool hidden)
{
    const std::string end = std::string("idle end visible=") + (hidden ? "false" : "true");
    return run.ended && run.measured && run.output.find("idle start") != std::string::npos && run.output.find(end) != std::string::npos;
}

// range(0): 1 with the window hidden, 0 with the window the program shows.
void BM_IdleProgramProcessorTime(benchmark::State& state)
{
    if(!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    const bool hidden = state.range(0) != 0;
    IdleRun run;
    for(auto _ : state)
        run = runIdleProgram(hidden);
    if(!ranIdle(run, hidden)) {
        state.SkipWithError(("the program did not idle as asked:\n" + run.output).c_str());
        return;
    }
    state.counters["core_percent"] = run.processorSeconds / (IdleMillis / 1000.0) * 100.0;
}
BENCHMARK(BM_IdleProgramProcessorTime)->ArgName("hidden")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double threadProcessorSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// The floor of the hidden program: its two loops doing nothing but sleeping 10 ms a pass.
void BM_IdleProgramFloor(benchmark::State& state)
{
    double spent = 0;
    int passes = 0;
    for(auto _ : state) {
        std::vector<double> threadSeconds(2, 0.0);
        std::vector<int> threadPasses(2, 0);
        std::vector<std::thread> loops;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(IdleMillis);
        for(std::size_t i = 0; i < threadSeconds.size(); ++i)
            loops.emplace_back([&, i] {
                const double start = threadProcessorSeconds();
                while(std::chrono::steady_clock::now() < end) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    ++threadPasses[i];
                }
                threadSeconds[i] = threadProcessorSeconds() - start;
            });
        for(std::thread& loop : loops)
            loop.join();
        for(std::size_t i = 0; i < threadSeconds.size(); ++i) {
            spent += threadSeconds[i];
            passes += threadPasses[i];
        }
    }
    if(passes == 0) {
        state.SkipWithError("the loops made no pass");
        return;
    }
    state.counters["core_percent"] = spent / (IdleMillis / 1000.0) * 100.0;
}
BENCHMARK(BM_IdleProgramFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
