/*
 * Runs a program under test with its standard output and error sent into nonblocking pipes, and
 * collects their bytes by polling rather than by threads. Pump drains both pipes into m_out and
 * m_err; ReadLine hands out whole lines of m_out past m_lineStart; Wait reaps the child with a
 * non-blocking waitpid, drains the pipes once more and keeps the exit code. m_exited is shared by
 * Wait and the destructor, so a child already reaped is never signalled again. VexaSimulator
 * starts the simulator and reads its start-up lines until "ready"; Reload signals it and reads
 * until its verdict.
 */
#include "ChildProcess.h"

#include "platform/Clock.h"
#include "platform/UdpSocket.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// Only differences of this count are used, as deadlines.
uint64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(MonoNow().time_since_epoch()).count();
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int out[2], err[2];
    // O_CLOEXEC keeps the pipe ends out of the spawned program except the two copies dup2 makes as
    // its descriptors 1 and 2.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path to the program.
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    m_outFd = out[0];
    m_errFd = err[0];
    ::fcntl(m_outFd, F_SETFL, O_NONBLOCK);
    ::fcntl(m_errFd, F_SETFL, O_NONBLOCK);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    // m_pid is set only after a successful spawn; the destructor signals nothing while it is -1.
    m_pid = pid;
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0 && !m_exited) {
        ::kill(m_pid, SIGTERM);
        int code = 0;
        // Wait keeps pumping, so a child blocked on a full pipe can still finish within the 2 s.
        if (!Wait(2000, code)) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ::close(m_outFd);
    ::close(m_errFd);
}

bool ChildProcess::Pump() {
    bool got = false;
    char buf[4096];
    // Each pipe is read until it reports end or empty; got turns true after every chunk appended.
    for (auto [fd, text] : {std::pair{m_outFd, &m_out}, std::pair{m_errFd, &m_err}})
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0; got = true)
            text->append(buf, static_cast<size_t>(n));
    return got;
}

bool ChildProcess::ReadLine(std::string& line, uint32_t ms) {
    // m_out is never trimmed, so Out() keeps everything; m_lineStart marks the first byte not yet
    // returned. With m_out "port 5\nre" it returns "port 5" and moves to 7; a last line with no
    // newline is never returned.
    for (const uint64_t end = NowMs() + ms;;) {
        const size_t nl = m_out.find('\n', m_lineStart);
        if (nl != std::string::npos) {
            line = m_out.substr(m_lineStart, nl - m_lineStart);
            m_lineStart = nl + 1;
            return true;
        }
        // The deadline is checked after the buffered text, so ms 0 still returns a line already
        // read.
        if (NowMs() >= end)
            return false;
        if (!Pump())
            SleepMs(2);
    }
}

bool ChildProcess::Wait(uint32_t ms, int& exitCode) {
    for (const uint64_t end = NowMs() + ms;;) {
        Pump();
        int status = 0;
        if (!m_exited && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            // A child ended by a signal reports 128 plus its number: SIGKILL gives 137.
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (m_exited) {
            // The pipes may still hold the last output.
            while (Pump()) {
            }
            exitCode = m_exitCode;
            return true;
        }
        if (NowMs() >= end)
            return false;
        SleepMs(2);
    }
}

// On a timeout the code is -1 and the child's destructor ends the program; its output is copied
// first.
int ChildProcess::Run(const std::vector<std::string>& argv, std::string& out, std::string& err, uint32_t ms) {
    ChildProcess child(argv);
    int code = -1;
    if (!child.Wait(ms, code))
        code = -1;
    out = child.Out();
    err = child.Err();
    return code;
}

namespace {
std::vector<std::string> SimulatorCommand(const std::vector<std::string>& options) {
    // "--lifetime 30" makes the simulator stop by itself even if this process dies.
    std::vector<std::string> argv{std::string(KORDAX_BIN_DIR) + "/vexasim", "--lifetime", "30"};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}
}  // namespace

VexaSimulator::VexaSimulator(const std::vector<std::string>& options) : m_process(SimulatorCommand(options)) {
    std::string line;
    // Lines other than these three kinds are skipped; a silence of 5 s or the end of output leads
    // to the throw.
    while (m_process.ReadLine(line, 5000)) {
        if (line == "ready")
            return;
        if (line.rfind("port ", 0) == 0)
            m_ports.push_back(static_cast<uint16_t>(std::stoi(line.substr(5))));
        else if (line.rfind("server ", 0) == 0)
            m_servers.push_back(line.substr(7));
        else if (line.rfind("reply-port ", 0) == 0)
            m_replyPort = static_cast<uint16_t>(std::stoi(line.substr(11)));
    }
    int code = 0;
    // Gives the simulator a moment to exit so its standard error reaches the message; m_process,
    // already built, ends it as the constructor throws.
    m_process.Wait(1000, code);
    throw std::runtime_error("the simulator did not get ready: " + m_process.Err());
}

bool VexaSimulator::Reload() {
    ::kill(m_process.Pid(), SIGHUP);
    std::string line;
    // Lines read while waiting are consumed, so a later ReadLine will not see them.
    while (m_process.ReadLine(line, 5000))
        if (line == "reloaded" || line == "reload failed")
            return line == "reloaded";
    return false;
}

uint16_t FreeUdpPort() {
    UdpSocket s;
    s.Open();
    s.Bind(0, 0);
    // The socket closes on return, so the port is free, though nothing holds it until the caller
    // binds it.
    return s.LocalPort();
}
