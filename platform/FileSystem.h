#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// The largest file the program reads as text; its own files stay far below.
constexpr int64_t kMaxTextFileBytes = int64_t(512) << 20;

// The whole content of a file as 8-bit text. It is read in chunks of at most
// 1023 bytes, and a zero byte ends the text of its chunk. A file that cannot
// be opened (a directory among them) fails with "Could not open file: " + path.
// Anything else but a regular file (a FIFO, a device) and a file larger than
// kMaxTextFileBytes is refused at once with that text and the reason after
// CR LF, without reading from it or waiting for a writer.
std::string ReadTextFile(const std::string& path);

// The same, answering false instead of failing when the path cannot be opened
// at all (missing, or not readable); refused files still fail.
bool TryReadTextFile(const std::string& path, std::string& text);

// A file's text in a buffer of its own, which the read fills without
// clearing it first: a regular file comes whole with one read.
struct FileText {
    struct Free {
        void operator()(char* bytes) const;
    };
    std::unique_ptr<char[], Free> bytes;
    size_t size = 0;
    std::string_view View() const { return {bytes.get(), size}; }
};
// TryReadTextFile into such a buffer, for a large file that is only looked
// through (the server lists' file).
bool TryReadTextFile(const std::string& path, FileText& text);

// The mode a new file is created with, before the umask.
constexpr uint32_t kNewFileMode = 0666;
// A new file that may hold passwords: for its owner only.
constexpr uint32_t kNewPrivateFileMode = 0600;

// Replaces the file's content in one step through a ReplacingFile (below): a
// kill at any moment leaves the old content or the new, never a mix. A durable
// write also reaches the disk, file and directory entry, before it returns.
// Fails with "Could not write file: " + path.
void WriteFileReplacing(const std::string& path, const std::string& data, bool durable = true,
                        uint32_t newFileMode = kNewFileMode);

struct DirEntry {
    std::string name;
    bool isDirectory = false;
};

// The entries of a directory whose names match the shell-style mask ("*.htm"),
// without "." and "..". False when the directory cannot be read.
bool ListDirectory(const std::string& dir, const std::string& mask, std::vector<DirEntry>& entries);

bool MakeDirectory(const std::string& path);  // one level
bool RemoveEmptyDirectory(const std::string& path);
bool RemoveFile(const std::string& path);  // files and links, never directories
bool SetFileAttributes(const std::string& path, uint32_t attributes);

// A file written piece by piece into a temporary file, which replaces the
// path only on Commit; a failed or abandoned write leaves an existing file
// untouched and no temporary file behind.
// - Symbolic links are followed: the file they lead to is replaced and the
//   links stay. A path that exists and is no regular file is refused.
// - The temporary file is made new and exclusively (a random name beside the
//   file that the links lead to, never an existing entry or link), and it is
//   locked while it lives, so that temporary files left by a save that was
//   killed are recognised and removed by a later save into the same folder.
// - A replaced file keeps its mode, and its owner and group where the process
//   may set them; a new one gets newFileMode less the umask.
// - Durable: the data and the directory entry are flushed to the disk.
// Every failure raises "Could not write file: " + path.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path, bool durable = false, uint32_t newFileMode = kNewFileMode);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(const char* data, size_t size);
    void Commit();

private:
    [[noreturn]] void Fail() const;

    std::string m_path;    // as given, for the message
    std::string m_target;  // the file the links lead to
    std::string m_dir;     // its folder, ending with "/"
    std::string m_temp;
    bool m_bDurable;
    int m_fd = -1;
};

// Gives the file execute permission wherever it has read permission.
bool MakeExecutable(const std::string& path);
