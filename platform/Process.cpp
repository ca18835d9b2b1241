/*
 * Starts, waits for and kills child processes, and lists running ones from /proc. SplitCommandLine
 * reads back what QuoteCommandArgument writes and yields the argv that StartProcess hands to
 * posix_spawnp. A started child is then reaped either by WaitForExit, which polls, or by
 * ReapInBackground, which blocks on a thread of its own. ListProcesses reads each numeric /proc
 * entry through ExePathOf, ArgvZeroOf and RealUidOf.
 */
#include "platform/Process.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// The current environment, handed unchanged to every spawned child.
extern char** environ;

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    // A whole line that names an existing file other than a directory is taken as one program, so
    // a path containing spaces needs no quotes.
    if (!commandLine.empty() && !IsDirectory(commandLine) && PathExists(commandLine))
        return {commandLine};

    std::vector<std::string> args;
    std::string current;
    bool inQuote = false;
    bool hasToken = false;
    // Counts consecutive quotes. A third quote emits a literal quote and restarts the count; a
    // count of one or two is settled only when the next other character arrives.
    int quoteCount = 0;
    for (const char c : commandLine) {
        if (c == '"') {
            hasToken = true;
            if (++quoteCount == 3) {
                quoteCount = 0;
                current += c;
            }
            continue;
        }
        // One pending quote toggles quoting. Two form an empty pair: they leave quoting unchanged
        // but still make a token, so "" alone yields an empty argument. Examples: say "a b" gives
        // say and a b; """hi""" gives "hi".
        if (quoteCount) {
            if (quoteCount == 1)
                inQuote = !inQuote;
            quoteCount = 0;
        }
        // Outside quotes, white space ends a token. A run of spaces yields no empty tokens because
        // hasToken and current were both reset by the first space.
        if (!inQuote && std::isspace(static_cast<unsigned char>(c))) {
            if (hasToken || !current.empty())
                args.push_back(current);
            current.clear();
            hasToken = false;
        } else {
            current += c;
            hasToken = true;
        }
    }
    if (hasToken || !current.empty())
        args.push_back(current);
    return args;
}

std::string QuoteCommandArgument(const std::string& argument) {
    // An empty argument must be quoted too, so that it reads back as the empty token that ""
    // produces.
    const bool plain = !argument.empty() && std::none_of(argument.begin(), argument.end(), [](char c) {
        return c == '"' || std::isspace(static_cast<unsigned char>(c));
    });
    if (plain)
        return argument;
    std::string quoted(1, '"');
    for (const char c : argument)
        quoted.append(c == '"' ? 3 : 1, c);
    quoted.push_back('"');
    return quoted;
}

namespace {
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // S_ISREG rules out directories, which can also pass the X_OK test; stat follows symbolic
    // links.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty())
        return {};
    // A name containing a slash is checked as given and never searched in PATH.
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    // The search posix_spawnp makes; an empty PATH entry is the current directory.
    const char* env = std::getenv("PATH");
    // When PATH is unset the search falls back to /bin:/usr/bin. A PATH that is set but empty
    // gives one empty entry, which is searched as the current directory.
    const std::string path = env ? env : "/bin:/usr/bin";
    for (size_t start = 0;;) {
        const size_t colon = path.find(':', start);
        const size_t length = colon == std::string::npos ? path.size() - start : colon - start;
        // Example: with PATH "/usr/bin::/bin" and name ls, the tries are /usr/bin/ls, then ./ls,
        // then /bin/ls, and the first executable file wins.
        std::string candidate = length == 0 ? std::string(".") : path.substr(start, length);
        candidate.push_back('/');
        candidate.append(name);
        if (IsExecutableFile(candidate))
            return candidate;
        if (colon == std::string::npos)
            return {};
        start = colon + 1;
    }
}

bool IsWindowsExecutable(const std::string& path) {
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    char magic[2] = {};
    // Only a regular file is read: a FIFO or device would block or never end.
    const bool mz =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, magic, 2) == 2 && magic[0] == 'M' && magic[1] == 'Z';
    ::close(fd);
    return mz;
}

int StartProcess(const std::string& commandLine, const std::string& workingDir, int& pid) {
    // The split vector is a temporary that lives until the inner call returns, which is as long as
    // argv needs its strings.
    return StartProcess(SplitCommandLine(commandLine), workingDir, pid);
}

int StartProcess(const std::vector<std::string>& args, const std::string& workingDir, int& pid) {
    pid = 0;
    if (args.empty() || args[0].empty())
        return ENOENT;
    // argv borrows the strings' own buffers; the const_cast is only for posix_spawnp's signature.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    // The child starts in a session of its own, as a program launched from a desktop.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // posix_spawnp searches PATH as FindProgram does and returns the error code itself rather than
    // -1 with errno.
    const int rc = ::posix_spawnp(&child, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // pid was zeroed at the start, so a failed start leaves it at 0.
    if (rc == 0)
        pid = child;
    return rc;
}

bool WaitForExit(int pid, uint32_t ms, int& exitCode) {
    const MonoTime deadline = MonoNow() + std::chrono::milliseconds(ms);
    // Polls with WNOHANG, sleeping 1, 2, 4, 8 and 16 ms and then 20 ms between tries. A quick exit
    // is thus seen quickly without spinning through a long wait.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // A death by signal maps above 128: SIGKILL (9) gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        // EINTR only leads to another try. Other errors, such as ECHILD, mean the pid is gone or
        // is not our child.
        if (r < 0 && errno != EINTR) {
            exitCode = -1;
            return true;  // not our child (any more): nothing left to wait for
        }
        // Even with ms 0, one waitpid check is made before the time-out is reported.
        if (MonoNow() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

void ReapInBackground(int pid) {
    // The detached thread blocks in waitpid until the child ends, retrying only on EINTR; the exit
    // status is discarded.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool TerminateProcess(int pid) {
    // A pid of 0 or below would make kill signal a process group or every process we may signal,
    // so only positive ids are passed on.
    return pid > 0 && ::kill(pid, SIGKILL) == 0;
}

namespace {
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The full path of the process's executable file, without the " (deleted)"
// the kernel appends once the file is gone; empty when it cannot be read.
std::string ExePathOf(const std::string& procDir) {
    char target[4096];
    // readlink writes no terminator, so its length n builds the string. The call fails when the
    // link cannot be read, as for kernel threads.
    const ssize_t n = ::readlink((procDir + "/exe").c_str(), target, sizeof target - 1);
    if (n <= 0)
        return {};
    std::string path(target, size_t(n));
    const std::string deleted = " (deleted)";
    // Example: "/usr/bin/app (deleted)" becomes "/usr/bin/app".
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

std::string ArgvZeroOf(const std::string& procDir) {
    char text[4096];
    const int fd = ::open((procDir + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t m = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (m <= 0)
        return {};
    // cmdline holds the arguments separated by zero bytes. Terminating the buffer after the read
    // lets the string stop at the first zero byte, so only argv[0] is returned; an empty cmdline
    // gives the empty text.
    text[m] = '\0';
    return text;  // argv[0] ends at its zero byte
}

// The real user id from the "Uid:" line of /proc/PID/status; -1 when unknown.
// The owner of /proc/PID is not it: a process that is not dumpable shows root.
long RealUidOf(const std::string& procDir) {
    char text[4096];
    const int fd = ::open((procDir + "/status").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const ssize_t m = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (m <= 0)
        return -1;
    text[m] = '\0';
    // The leading newline anchors the match to the start of a line.
    const char* line = std::strstr(text, "\nUid:");
    if (!line)
        return -1;
    char* end = nullptr;
    // strtol skips the white space after "Uid:" and reads the first number on the line, the real
    // id. When no digits follow, the answer is -1.
    const long uid = std::strtol(line + 5, &end, 10);
    return end == line + 5 ? -1 : uid;
}
}  // namespace

std::vector<ProcessEntry> ListProcesses() {
    std::vector<ProcessEntry> result;
    DIR* d = ::opendir("/proc");
    if (!d)
        return result;
    while (const dirent* e = ::readdir(d)) {
        char* end = nullptr;
        // Only names made entirely of digits are processes; entries such as self or sys fail the
        // end check.
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        ProcessEntry entry{int(pid), {}, ExePathOf(dir), RealUidOf(dir)};
        // Without a readable exe link, the base name of argv[0] is used instead. A process with
        // neither gets an empty name and is skipped.
        entry.exeName = BaseName(entry.exePath.empty() ? ArgvZeroOf(dir) : entry.exePath);
        if (!entry.exeName.empty())
            result.push_back(std::move(entry));
    }
    ::closedir(d);
    // readdir returns entries in no set order, so the list is sorted by pid.
    std::sort(result.begin(), result.end(), [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return result;
}

long CurrentUserId() {
    return long(::getuid());
}
