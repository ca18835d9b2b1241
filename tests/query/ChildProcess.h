#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A program run by a test, with its standard output and error captured. It
// never outlives the test: the destructor ends it (SIGTERM, then SIGKILL).
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output (without its line end); false when
    // none came within ms or the output ended.
    bool ReadLine(std::string& line, uint32_t ms);

    // Waits up to ms for the end; collects what is left of both outputs.
    bool Wait(uint32_t ms, int& exitCode);

    int Pid() const { return m_pid; }
    const std::string& Out() const { return m_out; }  // all standard output read so far
    const std::string& Err() const { return m_err; }

    // Runs a program to its end (at most ms) and answers its exit code, or -1.
    static int Run(const std::vector<std::string>& argv, std::string& out, std::string& err, uint32_t ms = 10000);

private:
    bool Pump();  // moves what is waiting in the pipes into m_out/m_err; true when something came

    int m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    std::string m_out;
    std::string m_err;
    size_t m_lineStart = 0;
    bool m_exited = false;
    int m_exitCode = -1;
};

// A free UDP port on loopback (bound and released at once).
uint16_t FreeUdpPort();

// The game-server simulator (tools/vexasim) on loopback, started with the given
// options; "--port 0" options become free ports, listed in Ports() in order,
// and the servers of a servers file are listed in Servers() ("ADDRESS:PORT").
// Ready once constructed; it ends with the object (and by itself after 30 s).
class VexaSimulator {
public:
    explicit VexaSimulator(const std::vector<std::string>& options);

    const std::vector<uint16_t>& Ports() const { return m_ports; }
    const std::vector<std::string>& Servers() const { return m_servers; }
    uint16_t ReplyPort() const { return m_replyPort; }
    ChildProcess& Process() { return m_process; }

    // Has the simulator read its servers files again (SIGHUP); true once it
    // applied them, false when it refused them or did not say within 5 s.
    bool Reload();

private:
    ChildProcess m_process;
    std::vector<uint16_t> m_ports;
    std::vector<std::string> m_servers;
    uint16_t m_replyPort = 0;
};
