// The file routines that guard the user's files: saves that replace a file
// whole and keep what it was, and reads that refuse what is no file.
#include "ErrorOf.h"
#include "FileSizeLimit.h"
#include "TempAppDir.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
struct stat LinkStat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// A save that another process began and then holds or gives up: the child
// writes part of the new content and waits to be killed.
pid_t StartSaveAndWait(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ReplacingFile file(path);
        file.Write("half of the new", 15);
        if (::write(ready[1], "1", 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    char c = 0;
    ::close(ready[1]);
    const bool started = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    return started ? child : -1;
}

void Kill(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

class UmaskOf {
public:
    explicit UmaskOf(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskOf() { ::umask(m_old); }

private:
    mode_t m_old;
};
}  // namespace

TEST(FileSystemTest, ReadTextFileCutsEachChunkAtZeroByte) {
    TempAppDir dir;
    dir.Write("empty", "");
    EXPECT_EQ(ReadTextFile(dir.Path() + "empty"), "");

    // Chunk 1 (1023 bytes) has a zero at 10; chunk 2 is clean; chunk 3 has a zero first.
    std::string data(1023, 'a');
    data[10] = '\0';
    data += std::string(1023, 'b');
    data += std::string(1, '\0') + "ccc";
    dir.Write("zeros", data);
    EXPECT_EQ(ReadTextFile(dir.Path() + "zeros"), std::string(10, 'a') + std::string(1023, 'b'));

    dir.Write("crlf", "a\r\nb");
    EXPECT_EQ(ReadTextFile(dir.Path() + "crlf"), "a\r\nb");

    for (const std::string& unopenable : {dir.Path() + "missing.cfg", dir.Path()}) {
        EXPECT_EQ(ErrorOf([&] { ReadTextFile(unopenable); }), "Could not open file: " + unopenable);
        std::string text = "untouched";
        EXPECT_FALSE(TryReadTextFile(unopenable, text));
        EXPECT_EQ(text, "untouched");
    }
}

// A file of several huge pages comes whole into its own buffer, its zero
// bytes cut as ReadTextFile cuts them; a file of /proc, which reports no
// size, is read to its end.
TEST(FileSystemTest, LargeFilesAndFilesWithoutASizeAreReadWhole) {
    TempAppDir dir;
    std::string data;
    for (int i = 0; data.size() < (size_t(5) << 20); ++i)
        data += "line " + std::to_string(i) + "\r\n";
    data.resize(data.size() / 1023 * 1023);
    const std::string kept = data;
    data += std::string(1, '\0') + "cut with its chunk";
    dir.Write("large", data);
    FileText text;
    ASSERT_TRUE(TryReadTextFile(dir.Path() + "large", text));
    EXPECT_TRUE(text.View() == kept);
    EXPECT_TRUE(ReadTextFile(dir.Path() + "large") == kept);

    const std::string status = ReadTextFile("/proc/self/status");
    EXPECT_TRUE(status.starts_with("Name:"));
    EXPECT_NE(status.find("\nVmRSS:"), std::string::npos);
}

TEST(FileSystemTest, ReadRefusesWhatIsNoRegularFileWithoutWaiting) {
    TempAppDir dir;
    const std::string fifo = dir.Path() + "fifo";  // no writer ever opens it
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.Path() + "zero");  // would grow without end
    dir.Write("huge", "");
    fs::resize_file(dir.Path() + "huge", uint64_t(kMaxTextFileBytes) + 1);  // sparse: no disk used

    const std::string notRegular = "\r\nIt is not a regular file !";
    const std::pair<std::string, std::string> cases[] = {
        {"fifo", notRegular},
        {"zero", notRegular},
        {"huge", "\r\nIt is larger than 512 MB !"},
    };
    for (const auto& [name, reason] : cases) {
        const std::string path = dir.Path() + name;
        auto read = std::async(std::launch::async, [&] {
            std::string text;
            return std::pair{ErrorOf([&] { ReadTextFile(path); }), ErrorOf([&] { TryReadTextFile(path, text); })};
        });
        if (read.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << name << " blocked the read";
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets a blocked open go
            continue;
        }
        const auto [error, tryError] = read.get();
        EXPECT_EQ(error, "Could not open file: " + path + reason);
        EXPECT_EQ(tryError, error);
    }
}

TEST(FileSystemTest, SaveKeepsModeOwnerAndLinks) {
    TempAppDir dir;
    const UmaskOf mask(027);
    const std::string real = dir.Path() + "real/list.cfg";
    dir.Write("real/list.cfg", "old");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    // A chain: an absolute link to a relative one to the file.
    fs::create_symlink("real/list.cfg", dir.Path() + "relative");
    fs::create_symlink(dir.Path() + "relative", dir.Path() + "absolute");

    WriteFileReplacing(dir.Path() + "absolute", "new");
    EXPECT_EQ(dir.Read("real/list.cfg"), "new");
    EXPECT_TRUE(fs::is_symlink(dir.Path() + "absolute"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() + "relative"));
    EXPECT_EQ(LinkStat(real).st_mode & 07777, 0600u);
    EXPECT_EQ(Names(dir.Path() + "real"), std::set<std::string>{"list.cfg"});

    ASSERT_EQ(::chmod(real.c_str(), 0754), 0);
    WriteFileReplacing(real, "newer", false);
    EXPECT_EQ(LinkStat(real).st_mode & 07777, 0754u);

    // New files: the mode asked for, less the umask; a dangling link makes its file.
    fs::create_symlink("made-through-link", dir.Path() + "dangling");
    const std::pair<std::string, uint32_t> made[] = {
        {"plain", kNewFileMode}, {"private", kNewPrivateFileMode}, {"dangling", kNewFileMode}};
    for (const auto& [name, mode] : made)
        WriteFileReplacing(dir.Path() + name, name, true, mode);
    EXPECT_EQ(LinkStat(dir.Path() + "plain").st_mode & 07777, 0640u);
    EXPECT_EQ(LinkStat(dir.Path() + "private").st_mode & 07777, 0600u);
    EXPECT_TRUE(fs::is_symlink(dir.Path() + "dangling"));
    EXPECT_EQ(dir.Read("made-through-link"), "dangling");

    if (::geteuid() != 0)
        GTEST_SKIP() << "keeping another user's ownership needs root";
    ASSERT_EQ(::chown(real.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(real.c_str(), 02640), 0);  // a set-id bit survives the change of owner
    WriteFileReplacing(dir.Path() + "absolute", "as root");
    const struct stat st = LinkStat(real);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_EQ(dir.Read("real/list.cfg"), "as root");
}

TEST(FileSystemTest, SaveRefusesWhatIsNoRegularFile) {
    TempAppDir dir;
    ASSERT_EQ(::mkfifo((dir.Path() + "fifo").c_str(), 0600), 0);
    fs::create_directory(dir.Path() + "folder");
    fs::create_symlink("fifo", dir.Path() + "link-to-fifo");
    fs::create_symlink("loop-b", dir.Path() + "loop-a");
    fs::create_symlink("loop-a", dir.Path() + "loop-b");
    std::vector<std::string> names = {"fifo", "folder", "link-to-fifo", "loop-a"};
    // What /dev/full is, made here: a save must leave a device node alone.
    if (::geteuid() == 0 && ::mknod((dir.Path() + "full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0)
        names.push_back("full");

    const std::set<std::string> before = Names(dir.Path());
    for (const std::string& name : names) {
        const std::string path = dir.Path() + name;
        const struct stat was = LinkStat(path);
        EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(path, "data"); }), "Could not write file: " + path);
        EXPECT_EQ(ErrorOf([&] { ReplacingFile file(path); }), "Could not write file: " + path);
        const struct stat is = LinkStat(path);
        EXPECT_EQ(is.st_mode, was.st_mode) << name;
        EXPECT_EQ(is.st_rdev, was.st_rdev) << name;
    }
    EXPECT_EQ(Names(dir.Path()), before);
}

TEST(FileSystemTest, SaveIsAllOrNothing) {
    TempAppDir dir;
    const std::string path = dir.Path() + "list.cfg";
    dir.Write("list.cfg", "old");
    // The name an earlier version always used, planted as a link to another file.
    dir.Write("victim", "victim");
    fs::create_symlink(dir.Path() + "victim", path + ".tmp");
    const std::set<std::string> before = Names(dir.Path());

    {
        ReplacingFile abandoned(path);
        abandoned.Write("never committed", 15);
    }
    {
        const FileSizeLimit limit(8);
        EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(path, "longer than the limit"); }),
                  "Could not write file: " + path);
    }
    const std::string missingDir = dir.Path() + "no/such/dir/file.cfg";
    EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(missingDir, "x"); }), "Could not write file: " + missingDir);
    EXPECT_EQ(dir.Read("list.cfg"), "old");
    EXPECT_EQ(Names(dir.Path()), before);

    WriteFileReplacing(path, "new content");
    EXPECT_EQ(dir.Read("list.cfg"), "new content");
    EXPECT_EQ(dir.Read("victim"), "victim");
    EXPECT_EQ(Names(dir.Path()), before);
}

TEST(FileSystemTest, KilledSaveLeavesTheOldFileAndTheNextSaveClearsUp) {
    TempAppDir dir;
    const std::string path = dir.Path() + "list.cfg";
    dir.Write("list.cfg", "old");
    const std::set<std::string> before = Names(dir.Path());

    const pid_t running = StartSaveAndWait(path);
    ASSERT_GT(running, 0);
    const pid_t killed = StartSaveAndWait(path);
    ASSERT_GT(killed, 0);
    Kill(killed);
    EXPECT_EQ(dir.Read("list.cfg"), "old");
    const std::set<std::string> withTemps = Names(dir.Path());
    ASSERT_EQ(withTemps.size(), before.size() + 2);

    // The killed save's file goes; the one of the save still running stays.
    WriteFileReplacing(path, "new");
    EXPECT_EQ(dir.Read("list.cfg"), "new");
    const std::set<std::string> after = Names(dir.Path());
    EXPECT_EQ(after.size(), before.size() + 1);
    for (const std::string& name : after)
        EXPECT_TRUE(withTemps.count(name)) << name;
    Kill(running);
}
