#pragma once

// A small Windows executable made for tests: headers, one resource section
// and one icon group whose images are the given bytes (PNG or bitmap data).
// Nothing in it runs; it only has to be read as the real thing is.

#include <cstdint>
#include <string>
#include <vector>

namespace windows_exe {

struct IconImage {
    uint8_t width = 16, height = 16;
    std::string data;
};

inline void Put16(std::string& out, size_t at, uint32_t v) {
    out[at] = char(v & 0xFF);
    out[at + 1] = char(v >> 8 & 0xFF);
}

inline void Put32(std::string& out, size_t at, uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

constexpr uint32_t kSectionRva = 0x1000;
constexpr size_t kSectionOffset = 0x200;

// The resource section: root (types 3 and 14), a names directory per type, a
// language directory per resource, the data entries, then the data.
inline std::string ResourceSection(const std::vector<IconImage>& images, const std::string& group) {
    const size_t n = images.size();
    auto dirSize = [](size_t entries) { return 16 + 8 * entries; };
    const size_t root = 0, iconNames = dirSize(2), groupNames = iconNames + dirSize(n);
    const size_t languages = groupNames + dirSize(1);  // n + 1 of them, one entry each
    const size_t dataEntries = languages + (n + 1) * dirSize(1);
    size_t blob = dataEntries + (n + 1) * 16;
    std::string s(blob, '\0');
    auto directory = [&](size_t at, size_t entries) { Put16(s, at + 14, uint32_t(entries)); };
    auto entry = [&](size_t dir, size_t i, uint32_t id, size_t target, bool isDirectory) {
        Put32(s, dir + 16 + 8 * i, id);
        Put32(s, dir + 16 + 8 * i + 4, uint32_t(target) | (isDirectory ? 0x80000000u : 0));
    };
    directory(root, 2);
    entry(root, 0, 3, iconNames, true);
    entry(root, 1, 14, groupNames, true);
    directory(iconNames, n);
    directory(groupNames, 1);
    std::vector<std::string> blobs;
    for (size_t i = 0; i <= n; ++i) {
        const size_t language = languages + i * dirSize(1);
        const size_t data = dataEntries + i * 16;
        if (i < n)
            entry(iconNames, i, uint32_t(i + 1), language, true);
        else
            entry(groupNames, 0, 1, language, true);
        directory(language, 1);
        entry(language, 0, 0x409, data, false);
        const std::string& bytes = i < n ? images[i].data : group;
        Put32(s, data, uint32_t(kSectionRva + blob));
        Put32(s, data + 4, uint32_t(bytes.size()));
        blobs.push_back(bytes);
        blob += bytes.size();
    }
    for (const std::string& b : blobs)
        s += b;
    return s;
}

// The icon group: header, then per image its size, colours, planes, bits, length and id.
inline std::string IconGroup(const std::vector<IconImage>& images) {
    std::string g(6 + 14 * images.size(), '\0');
    Put16(g, 2, 1);
    Put16(g, 4, uint32_t(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const size_t at = 6 + 14 * i;
        g[at] = char(images[i].width);
        g[at + 1] = char(images[i].height);
        Put16(g, at + 4, 1);
        Put16(g, at + 6, 32);
        Put32(g, at + 8, uint32_t(images[i].data.size()));
        Put16(g, at + 12, uint32_t(i + 1));
    }
    return g;
}

// The whole file; wide selects the 64-bit optional header.
inline std::string Executable(const std::vector<IconImage>& images, bool wide = false) {
    const std::string section = ResourceSection(images, IconGroup(images));
    const size_t optionalSize = wide ? 240 : 224;
    std::string f(kSectionOffset, '\0');
    f[0] = 'M';
    f[1] = 'Z';
    Put32(f, 0x3C, 0x40);
    f.replace(0x40, 4, std::string("PE\0\0", 4));
    const size_t coff = 0x44, optional = coff + 20;
    Put16(f, coff, wide ? 0x8664 : 0x14C);
    Put16(f, coff + 2, 1);
    Put16(f, coff + 16, uint32_t(optionalSize));
    Put16(f, optional, wide ? 0x20B : 0x10B);
    const size_t directories = optional + (wide ? 112 : 96);
    Put32(f, directories - 4, 16);
    Put32(f, directories + 16, kSectionRva);
    Put32(f, directories + 20, uint32_t(section.size()));
    const size_t header = optional + optionalSize;
    f.replace(header, 5, ".rsrc");
    Put32(f, header + 8, uint32_t(section.size()));
    Put32(f, header + 12, kSectionRva);
    Put32(f, header + 16, uint32_t(section.size()));
    Put32(f, header + 20, uint32_t(kSectionOffset));
    return f + section;
}

}  // namespace windows_exe
