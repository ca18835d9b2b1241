#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Attribute values the utility routines pass around. Linux has no hidden or
// system attribute: HIDDEN is accepted and ignored; NORMAL before a deletion
// means "make it writable".
constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

// True when the path names an existing file or directory.
bool PathExists(const std::string& path);

// True when the path names a directory (a symbolic link is not followed).
bool IsDirectory(const std::string& path);

// The whole content of a file as 8-bit text. It is read in chunks of at most
// 1023 bytes, and a zero byte ends the text of its chunk. A file that cannot
// be opened fails with "Could not open file: " + path.
std::string ReadTextFile(const std::string& path);

// Replaces the file's content in one step: the data goes to a temporary file
// beside it, which is renamed over the old one, so nobody ever reads a
// half-written file. A durable write also flushes it to the disk first, so a
// crash cannot leave it empty. Fails with "Could not write file: " + path.
void WriteFileReplacing(const std::string& path, const std::string& data, bool durable = true);

struct DirEntry {
    std::string name;
    bool isDirectory = false;
};

// The entries of a directory whose names match the shell-style mask ("*.htm"),
// without "." and "..". False when the directory cannot be read.
bool ListDirectory(const std::string& dir, const std::string& mask, std::vector<DirEntry>& entries);

bool MakeDirectory(const std::string& path);         // one level
bool RemoveEmptyDirectory(const std::string& path);
bool RemoveFile(const std::string& path);             // files and links, never directories
bool SetFileAttributes(const std::string& path, uint32_t attributes);

// A file written piece by piece into a temporary file beside its path, which
// replaces the path only on Commit: a failed or abandoned write leaves an
// existing file untouched and no temporary file behind. A path that exists
// and is no regular file, or that cannot be written, fails with
// "Could not write file: " + path.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(const char* data, size_t size);
    void Commit();

private:
    [[noreturn]] void Fail();

    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
};

// Gives the file execute permission wherever it has read permission.
bool MakeExecutable(const std::string& path);
