#include "platform/FileSystem.h"

#include "util/KordaxError.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ReadTextFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw KordaxError("Could not open file: " + path);
    }
    std::string raw;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            ::close(fd);
            throw KordaxError("Could not open file: " + path);
        }
        if (n == 0)
            break;
        raw.append(buffer, size_t(n));
    }
    ::close(fd);

    // The text is taken in 1023-byte chunks; a zero byte ends its chunk's text.
    if (std::memchr(raw.data(), 0, raw.size()) == nullptr)
        return raw;
    constexpr size_t kChunk = 1023;
    std::string text;
    text.reserve(raw.size());
    for (size_t at = 0; at < raw.size(); at += kChunk) {
        const size_t len = std::min(kChunk, raw.size() - at);
        const void* zero = std::memchr(raw.data() + at, 0, len);
        text.append(raw.data() + at, zero ? size_t(static_cast<const char*>(zero) - (raw.data() + at)) : len);
    }
    return text;
}

void WriteFileReplacing(const std::string& path, const std::string& data, bool durable) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    size_t written = 0;
    while (ok && written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += size_t(n);
    }
    if (ok && durable && ::fsync(fd) != 0)
        ok = false;
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        if (fd >= 0)
            ::unlink(temp.c_str());
        throw KordaxError("Could not write file: " + path);
    }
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

ReplacingFile::ReplacingFile(const std::string& path) : m_path(path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        Fail();
    std::string pattern = path + ".part-XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        Fail();
    m_temp = pattern;
    // mkstemp makes the file 0600; a downloaded file gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_fd, 0666 & ~mask);
}

ReplacingFile::~ReplacingFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
}

void ReplacingFile::Fail() {
    throw KordaxError("Could not write file: " + m_path);
}

void ReplacingFile::Write(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n <= 0)
            Fail();
        data += n;
        size -= size_t(n);
    }
}

void ReplacingFile::Commit() {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temp.c_str(), m_path.c_str()) != 0)
        Fail();
    m_temp.clear();
}

bool MakeExecutable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    const mode_t mode = st.st_mode & 07777;
    const mode_t wanted = mode | ((mode & 0444) >> 2);
    return wanted == mode || ::chmod(path.c_str(), wanted) == 0;
}
