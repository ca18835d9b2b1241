#include "platform/FileSystem.h"

#include "platform/KordaxError.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <set>

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FileText::Free::operator()(char* bytes) const {
    std::free(bytes);
}

namespace {
enum class OpenResult { Read, CannotOpen };

// A buffer for a file's bytes, not cleared. One of a huge page or more lies
// on huge pages where the kernel gives them for the asking: the read then
// fills it with a fault for every 2 MB rather than one for every 4 kB.
std::unique_ptr<char[], FileText::Free> FileBuffer(size_t size) {
    constexpr size_t kHugePage = size_t(2) << 20;
    void* bytes = nullptr;
    if (size >= kHugePage) {
        const size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
        bytes = std::aligned_alloc(kHugePage, rounded);
        if (bytes)
            ::madvise(bytes, rounded, MADV_HUGEPAGE);
    }
    if (!bytes)
        bytes = std::malloc(size);
    if (!bytes)
        throw std::bad_alloc();
    return std::unique_ptr<char[], FileText::Free>(static_cast<char*>(bytes));
}

// Opening never waits (a FIFO without a writer), and only a regular file of
// sane size is read at all: /dev/zero would grow the text without end.
OpenResult ReadWholeFile(const std::string& path, FileText& raw) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return OpenResult::CannotOpen;
    struct stat st {};
    // A directory cannot be opened as a file at all: nothing there to refuse.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return OpenResult::CannotOpen;
    }
    auto refuse = [&](const char* reason) {
        ::close(fd);
        throw KordaxError("Could not open file: " + path + "\r\n" + reason);
    };
    if (!S_ISREG(st.st_mode))
        refuse("It is not a regular file !");
    const char* const tooLarge = "It is larger than 512 MB !";
    if (st.st_size > kMaxTextFileBytes)
        refuse(tooLarge);
    // A byte more than the file's size: one read that stops short of it has
    // brought the whole file. Files of /proc report no size: read on, but
    // never past the bound.
    const size_t expected = static_cast<size_t>(std::max<off_t>(st.st_size, 0));
    size_t capacity = expected > 0 ? expected + 1 : 65536;
    raw.bytes = FileBuffer(capacity);
    size_t used = 0;
    for (;;) {
        if (used == capacity) {
            if (capacity > static_cast<size_t>(kMaxTextFileBytes))
                refuse(tooLarge);
            capacity = std::min(capacity * 2, static_cast<size_t>(kMaxTextFileBytes) + 1);
            auto grown = FileBuffer(capacity);
            std::memcpy(grown.get(), raw.bytes.get(), used);
            raw.bytes = std::move(grown);
        }
        const ssize_t n = ::read(fd, raw.bytes.get() + used, capacity - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return OpenResult::CannotOpen;
        }
        if (n == 0)
            break;
        used += size_t(n);
        if (used == expected)
            break;
    }
    ::close(fd);
    if (used > static_cast<size_t>(kMaxTextFileBytes))
        throw KordaxError("Could not open file: " + path + "\r\n" + tooLarge);
    raw.size = used;
    return OpenResult::Read;
}

// The text is taken in 1023-byte chunks; a zero byte ends its chunk's text.
// The text moves up in place over what was cut.
size_t CutChunksAtZero(char* text, size_t size) {
    if (std::memchr(text, 0, size) == nullptr)
        return size;
    constexpr size_t kChunk = 1023;
    size_t kept = 0;
    for (size_t at = 0; at < size; at += kChunk) {
        const size_t len = std::min(kChunk, size - at);
        const void* zero = std::memchr(text + at, 0, len);
        const size_t taken = zero ? size_t(static_cast<const char*>(zero) - (text + at)) : len;
        std::memmove(text + kept, text + at, taken);
        kept += taken;
    }
    return kept;
}
}  // namespace

bool TryReadTextFile(const std::string& path, FileText& text) {
    if (ReadWholeFile(path, text) == OpenResult::CannotOpen)
        return false;
    text.size = CutChunksAtZero(text.bytes.get(), text.size);
    return true;
}

bool TryReadTextFile(const std::string& path, std::string& text) {
    FileText raw;
    if (!TryReadTextFile(path, raw))
        return false;
    text.assign(raw.View());
    return true;
}

std::string ReadTextFile(const std::string& path) {
    std::string text;
    if (!TryReadTextFile(path, text))
        throw KordaxError("Could not open file: " + path);
    return text;
}

void WriteFileReplacing(const std::string& path, const std::string& data, bool durable, uint32_t newFileMode) {
    ReplacingFile file(path, durable, newFileMode);
    file.Write(data.data(), data.size());
    file.Commit();
}

bool ListDirectory(const std::string& dir, const std::string& mask, std::vector<DirEntry>& entries) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    while (const dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (::fnmatch(mask.c_str(), name, 0) != 0)
            continue;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN)
            isDir = IsDirectory(base + name);
        entries.push_back({name, isDir});
    }
    ::closedir(d);
    return true;
}

bool MakeDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0;
}

bool RemoveEmptyDirectory(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
    if (IsDirectory(path))
        return false;
    return ::unlink(path.c_str()) == 0;
}

bool SetFileAttributes(const std::string& path, uint32_t attributes) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode) || !(attributes & FILE_ATTRIBUTE_NORMAL))
        return true;
    const mode_t wanted = st.st_mode | S_IWUSR | (S_ISDIR(st.st_mode) ? S_IXUSR : 0);
    return wanted == st.st_mode || ::chmod(path.c_str(), wanted & 07777) == 0;
}

namespace {
// Temporary files are hidden, named after their file and marked as ours:
// ".NAME.kordax-XXXXXX".
constexpr char kTempMarker[] = ".kordax-";
constexpr size_t kTempRandomChars = 6;

std::string RandomTempChars() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kTempRandomChars];
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        std::random_device device;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    std::string out;
    for (const unsigned char b : bytes)
        out += kChars[b % (sizeof kChars - 1)];
    return out;
}

bool IsOurTempName(const char* name) {
    const size_t length = std::strlen(name);
    const size_t marker = sizeof kTempMarker - 1;
    if (name[0] != '.' || length < 2 + marker + kTempRandomChars)
        return false;
    const char* tail = name + length - kTempRandomChars;
    return std::strncmp(tail - marker, kTempMarker, marker) == 0 &&
           std::all_of(tail, name + length, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A temporary file that nobody holds locked was left by a save that never
// finished (killed, or the machine went down). Each folder is swept at the
// first save into it, which catches what earlier runs left behind.
void RemoveStaleTemps(const std::string& dir) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!swept.insert(dir).second)
            return;
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        if (!IsOurTempName(e->d_name))
            continue;
        const int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(d), e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

// The file a save really replaces: the path with its symbolic links followed.
// A link to a file that does not exist yet names the file to make. False for
// a loop of links or a path that cannot be looked at.
bool ResolveSaveTarget(const std::string& path, std::string& target, struct stat& st, bool& exists) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return false;
            exists = false;
            target = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            target = current;
            return true;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || size_t(n) >= link.size())
            return false;
        link.resize(size_t(n));
        if (link.front() != '/') {
            const size_t slash = current.rfind('/');
            link = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + link;
        }
        current = link;
    }
    return false;
}
}  // namespace

ReplacingFile::ReplacingFile(const std::string& path, bool durable, uint32_t newFileMode)
    : m_path(path), m_bDurable(durable) {
    struct stat st {};
    bool exists = false;
    if (!ResolveSaveTarget(path, m_target, st, exists) || (exists && !S_ISREG(st.st_mode)))
        Fail();
    const size_t slash = m_target.rfind('/');
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? std::string(".") : m_target.substr(0, slash + 1);
    if (name.empty())
        Fail();
    char real[PATH_MAX];
    if (!::realpath(dir.c_str(), real))
        Fail();
    m_dir = std::string(real) + (real[1] ? "/" : "");
    m_target = m_dir + name;
    RemoveStaleTemps(m_dir);

    // Made exclusively, never through an existing name or link. A replaced
    // file's content stays private until its own mode is put on.
    const mode_t createMode = exists ? 0600 : mode_t(newFileMode & 07777);
    for (int attempt = 0; m_fd < 0; ++attempt) {
        if (attempt == 100)
            Fail();
        const std::string temp = m_dir + "." + name + kTempMarker + RandomTempChars();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            Fail();
        }
        // Locked for its whole life; a sweep that got in first has unlinked it.
        struct stat made {};
        if ((::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || ::fstat(fd, &made) != 0 ||
            made.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_temp = temp;
        if (exists) {
            // The owner first: changing it may clear set-id bits of the mode.
            // Where the process may not, the file stays its own, which is no loss.
            if ((made.st_uid != st.st_uid || made.st_gid != st.st_gid) && ::fchown(fd, st.st_uid, st.st_gid) != 0 &&
                ::fchown(fd, uid_t(-1), st.st_gid) != 0) {
            }
            // A file system without modes keeps the private mode it was made with.
            ::fchmod(fd, st.st_mode & 07777);
        }
    }
}

ReplacingFile::~ReplacingFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
}

void ReplacingFile::Fail() const {
    throw KordaxError("Could not write file: " + m_path);
}

void ReplacingFile::Write(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail();
        data += n;
        size -= size_t(n);
    }
}

void ReplacingFile::Commit() {
    if (m_bDurable && ::fsync(m_fd) != 0)
        Fail();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        Fail();
    m_temp.clear();
    if (!m_bDurable)
        return;
    // The new directory entry must reach the disk too, or a crash may bring back the old file.
    const int dirFd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dirFd >= 0 && (::fsync(dirFd) == 0 || errno == EINVAL);
    if (dirFd >= 0)
        ::close(dirFd);
    if (!synced)
        Fail();
}

bool MakeExecutable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    const mode_t mode = st.st_mode & 07777;
    const mode_t wanted = mode | ((mode & 0444) >> 2);
    return wanted == mode || ::chmod(path.c_str(), wanted) == 0;
}
