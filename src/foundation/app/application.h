#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// The start-up context handed to the application's init, which takes ownership.
class ApplicationContext
{
public:
    virtual ~ApplicationContext() = default;
};

// Base of the program's application object: owns the order in which the foundation comes up and
// goes down, the poll step of the logic loop, and the ways the program is asked to stop.
class Application
{
public:
    Application();
    virtual ~Application();

    virtual void init(std::vector<std::string>& args, ApplicationContext* context);
    virtual void deinit();
    virtual void terminate();
    virtual void run() = 0;
    virtual void poll();
    virtual bool exit();
    virtual bool close();
    virtual void restart();

    // The name also heads a crash report from then on.
    void setName(std::string_view name);
    void setCompactName(std::string_view name) { m_compactName = name; }
    void setOrganizationName(std::string_view name) { m_organizationName = name; }

    const std::string& getName() const { return m_name; }
    const std::string& getCompactName() const { return m_compactName; }
    const std::string& getOrganizationName() const { return m_organizationName; }
    const std::string& getStartupOptions() const { return m_startupOptions; }
    const std::vector<std::string>& getStartupArguments() const { return m_startupArguments; }

    bool isRunning() const { return m_running; }
    bool isStopping() const { return m_stopping; }
    bool isTerminated() const { return m_terminated; }

    static std::string getVersion() { return "4.x"; }
    static std::string getBuildCompiler();
    static std::string getBuildDate();
    // The CMake build type the program was built with ("RelWithDebInfo", "Release", ...).
    static std::string getBuildType();
    static std::string getBuildArch() { return "x64"; }
    static std::string getBuildCommit() { return "desenv"; }
    static std::string getBuildRevision() { return "0.000"; }
    static std::string getOs() { return "linux"; }

protected:
    // One step of the logic loop shared by every subclass: clock, network, g_dispatcher.
    void pollCore();

    std::string m_organizationName{"hesk"};
    std::string m_name{"Korvo - Brevant"};
    std::string m_compactName{"korvo"};
    std::string m_startupOptions;
    std::vector<std::string> m_startupArguments;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<ApplicationContext> m_context;
};
