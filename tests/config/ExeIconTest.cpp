// The icon of a Windows executable, read from its resources.
#include "WindowsExe.h"
#include "config/ExeIcon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

using windows_exe::Executable;
using windows_exe::IconImage;

namespace {
// A copy of some bytes that ends right before a page the process may not read.
class GuardedBytes {
public:
    explicit GuardedBytes(std::string_view bytes) {
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        m_length = (bytes.size() + page - 1) / page * page + page;
        m_base = static_cast<char*>(::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ::mprotect(m_base + m_length - page, page, PROT_NONE);
        m_start = m_base + m_length - page - bytes.size();
        std::memcpy(m_start, bytes.data(), bytes.size());
        m_size = bytes.size();
    }
    ~GuardedBytes() { ::munmap(m_base, m_length); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    std::string_view View() const { return {m_start, m_size}; }

private:
    char* m_base = nullptr;
    char* m_start = nullptr;
    size_t m_length = 0;
    size_t m_size = 0;
};

// The .ico file the images make: header, one 16-byte entry each, the images.
std::string IcoOf(const std::vector<IconImage>& images) {
    std::string ico(6 + 16 * images.size(), '\0');
    windows_exe::Put16(ico, 2, 1);
    windows_exe::Put16(ico, 4, uint32_t(images.size()));
    uint32_t offset = uint32_t(ico.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const size_t at = 6 + 16 * i;
        ico[at] = char(images[i].width);
        ico[at + 1] = char(images[i].height);
        windows_exe::Put16(ico, at + 4, 1);
        windows_exe::Put16(ico, at + 6, 32);
        windows_exe::Put32(ico, at + 8, uint32_t(images[i].data.size()));
        windows_exe::Put32(ico, at + 12, offset);
        offset += uint32_t(images[i].data.size());
    }
    for (const IconImage& image : images)
        ico += image.data;
    return ico;
}
}  // namespace

TEST(ExeIconTest, IconGroupBecomesAnIcoFile) {
    const std::vector<IconImage> two = {{16, 16, "small image"}, {32, 32, "the larger image's bytes"}};
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "PE32+" : "PE32");
        EXPECT_EQ(ExeIconFile(Executable(two, wide)), IcoOf(two));
        EXPECT_EQ(ExeIconFile(Executable({two[1]}, wide)), IcoOf({two[1]}));
    }
}

TEST(ExeIconTest, FilesWithoutAnIconAnswerEmpty) {
    const std::string exe = Executable({{16, 16, "image"}});
    std::string notPe = exe;
    notPe[0x41] = 'X';  // "PX\0\0"
    std::string noResources = exe;
    windows_exe::Put32(noResources, 0x58 + 96 + 16, 0);
    std::string missingImage = exe;  // the group names an image id the file does not have
    const size_t groupEntryId = exe.size() - 14 + 12;
    windows_exe::Put16(missingImage, groupEntryId, 7);
    std::string unknownMagic = exe;
    windows_exe::Put16(unknownMagic, 0x58, 0x107);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"a script", "#!/bin/sh\necho MZ\n"},
        {"only MZ", "MZ"},
        {"not PE", notPe},
        {"no resource directory", noResources},
        {"group without its image", missingImage},
        {"unknown optional header", unknownMagic},
        {"no icon group", Executable({})},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_EQ(ExeIconFile(bytes), "") << name;
}

TEST(ExeIconTest, DamagedFilesNeverReadPastTheirEnd) {
    // Each variant ends where an unreadable page begins, so a read past the
    // end ends the test. Every cut of the file answers the whole icon or
    // nothing; every byte of the headers and the resource tree is damaged once.
    const std::vector<IconImage> images = {{16, 16, std::string(40, 'a')}, {32, 32, std::string(60, 'b')}};
    const std::string exe = Executable(images);
    const std::string whole = ExeIconFile(exe);
    ASSERT_FALSE(whole.empty());
    for (size_t size = 0; size <= exe.size(); ++size) {
        const GuardedBytes cut(std::string_view(exe).substr(0, size));
        const std::string icon = ExeIconFile(cut.View());
        EXPECT_TRUE(icon.empty() || icon == whole) << size;
    }
    const size_t treeEnd = exe.size() - 40 - 60 - (6 + 2 * 14);
    for (size_t at = 0; at < treeEnd; ++at)
        for (const char value : {'\x00', '\x7F', '\xFF'}) {
            std::string damaged = exe;
            damaged[at] = value;
            const GuardedBytes guarded(damaged);
            ExeIconFile(guarded.View());
        }
}
