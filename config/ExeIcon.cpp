#include "config/ExeIcon.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace {
constexpr uint32_t kIconType = 3;        // RT_ICON: one image
constexpr uint32_t kIconGroupType = 14;  // RT_GROUP_ICON: the images of one icon
constexpr size_t kGroupHeader = 6;
constexpr size_t kGroupEntry = 14;  // the group's entry: the .ico entry with a 16-bit id in place of the offset
constexpr size_t kIcoEntry = 16;
// Real icons hold a handful of sizes; the cap keeps a crafted file from
// making every image search walk a huge directory many thousand times.
constexpr uint32_t kMostImages = 64;

// Little-endian reads that fail instead of reading past the end.
class Bytes {
public:
    explicit Bytes(std::string_view data) : m_data(data) {}

    bool Has(uint64_t offset, uint64_t size) const { return offset <= m_data.size() && size <= m_data.size() - offset; }

    std::optional<uint32_t> U16(uint64_t offset) const { return Read(offset, 2); }
    std::optional<uint32_t> U32(uint64_t offset) const { return Read(offset, 4); }

    std::string_view Slice(uint64_t offset, uint64_t size) const {
        return Has(offset, size) ? m_data.substr(size_t(offset), size_t(size)) : std::string_view();
    }

private:
    std::optional<uint32_t> Read(uint64_t offset, int size) const {
        if (!Has(offset, uint64_t(size)))
            return std::nullopt;
        uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | uint8_t(m_data[size_t(offset) + size_t(i)]);
        return value;
    }

    std::string_view m_data;
};

struct Section {
    uint32_t virtualAddress, rawSize, rawOffset;
};

// The resource tree of one executable: type, then name or id, then language.
class Resources {
public:
    Resources(const Bytes& file, std::vector<Section> sections, uint64_t root)
        : m_file(file), m_sections(std::move(sections)), m_root(root) {}

    // The data of the first language of the resource with this type and id
    // (any id when id is empty).
    std::string_view Find(uint32_t type, std::optional<uint32_t> id) const {
        const auto names = Child(m_root, type);
        if (!names)
            return {};
        const auto languages = id ? Child(*names, *id) : Child(*names, std::nullopt);
        if (!languages)
            return {};
        const auto entry = FirstLeaf(*languages);
        if (!entry)
            return {};
        const auto rva = m_file.U32(*entry);
        const auto size = m_file.U32(*entry + 4);
        if (!rva || !size)
            return {};
        const auto offset = FileOffset(*rva, *size);
        return offset ? m_file.Slice(*offset, *size) : std::string_view();
    }

private:
    // The subdirectory of an id among a directory's entries (the first one
    // that is a directory when id is empty); entries named by text are passed over.
    std::optional<uint64_t> Child(uint64_t directory, std::optional<uint32_t> id) const {
        const auto named = m_file.U16(directory + 12);
        const auto numbered = m_file.U16(directory + 14);
        if (!named || !numbered)
            return std::nullopt;
        for (uint32_t i = 0; i < *named + *numbered; ++i) {
            const uint64_t entry = directory + 16 + uint64_t(i) * 8;
            const auto name = m_file.U32(entry);
            const auto target = m_file.U32(entry + 4);
            if (!name || !target)
                return std::nullopt;
            const bool isId = !(*name & 0x80000000u);
            const bool isDirectory = *target & 0x80000000u;
            if (isDirectory && (!id || (isId && *name == *id)))
                return m_root + (*target & 0x7FFFFFFFu);
        }
        return std::nullopt;
    }

    // The data entry of the first language.
    std::optional<uint64_t> FirstLeaf(uint64_t directory) const {
        const auto named = m_file.U16(directory + 12);
        const auto numbered = m_file.U16(directory + 14);
        if (!named || !numbered)
            return std::nullopt;
        for (uint32_t i = 0; i < *named + *numbered; ++i) {
            const auto target = m_file.U32(directory + 16 + uint64_t(i) * 8 + 4);
            if (!target)
                return std::nullopt;
            if (!(*target & 0x80000000u))
                return m_root + *target;
        }
        return std::nullopt;
    }

    std::optional<uint64_t> FileOffset(uint32_t rva, uint32_t size) const {
        for (const Section& s : m_sections) {
            if (rva < s.virtualAddress)
                continue;
            const uint64_t into = rva - s.virtualAddress;
            if (into + size <= s.rawSize)
                return uint64_t(s.rawOffset) + into;
        }
        return std::nullopt;
    }

    const Bytes& m_file;
    std::vector<Section> m_sections;
    uint64_t m_root;
};

// The file offset of the resource tree's root, with the sections that map
// addresses to file offsets.
std::optional<Resources> ReadHeaders(const Bytes& file) {
    if (file.Slice(0, 2) != "MZ")
        return std::nullopt;
    const auto pe = file.U32(0x3C);
    if (!pe || file.Slice(*pe, 4) != std::string_view("PE\0\0", 4))
        return std::nullopt;
    const uint64_t coff = *pe + 4;
    const auto sectionCount = file.U16(coff + 2);
    const auto optionalSize = file.U16(coff + 16);
    const uint64_t optional = coff + 20;
    const auto magic = file.U16(optional);
    if (!sectionCount || !optionalSize || !magic)
        return std::nullopt;
    // PE32 and PE32+ differ in where the data directories begin.
    uint64_t directories = 0;
    if (*magic == 0x10B)
        directories = optional + 96;
    else if (*magic == 0x20B)
        directories = optional + 112;
    else
        return std::nullopt;
    const auto directoryCount = file.U32(directories - 4);
    if (!directoryCount || *directoryCount < 3 || directories + 24 > optional + *optionalSize)
        return std::nullopt;
    const auto resourceRva = file.U32(directories + 16);
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;

    std::vector<Section> sections;
    const uint64_t table = optional + *optionalSize;
    for (uint32_t i = 0; i < *sectionCount; ++i) {
        const uint64_t at = table + uint64_t(i) * 40;
        const auto virtualAddress = file.U32(at + 12);
        const auto rawSize = file.U32(at + 16);
        const auto rawOffset = file.U32(at + 20);
        if (!virtualAddress || !rawSize || !rawOffset)
            return std::nullopt;
        sections.push_back({*virtualAddress, *rawSize, *rawOffset});
    }
    for (const Section& s : sections) {
        if (*resourceRva >= s.virtualAddress && *resourceRva - s.virtualAddress < s.rawSize)
            return Resources(file, sections, uint64_t(s.rawOffset) + (*resourceRva - s.virtualAddress));
    }
    return std::nullopt;
}

void PutU16(std::string& out, uint32_t value) {
    out += char(value & 0xFF);
    out += char(value >> 8 & 0xFF);
}

void PutU32(std::string& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}
}  // namespace

std::string ExeIconFile(std::string_view exe) {
    const Bytes file(exe);
    const std::optional<Resources> resources = ReadHeaders(file);
    if (!resources)
        return {};
    const Bytes group(resources->Find(kIconGroupType, std::nullopt));
    const auto count = group.U16(4);
    if (!count)
        return {};

    struct Image {
        std::string_view head;  // width, height, colours, reserved, planes, bits: 8 bytes
        std::string_view data;
    };
    std::vector<Image> images;
    for (uint32_t i = 0; i < *count && i < kMostImages; ++i) {
        const uint64_t entry = kGroupHeader + uint64_t(i) * kGroupEntry;
        const auto id = group.U16(entry + 12);
        if (!id)
            break;
        const std::string_view data = resources->Find(kIconType, *id);
        if (!data.empty())
            images.push_back({group.Slice(entry, 8), data});
    }
    if (images.empty())
        return {};

    std::string ico;
    PutU16(ico, 0);
    PutU16(ico, 1);  // an icon, not a cursor
    PutU16(ico, uint32_t(images.size()));
    uint64_t offset = kGroupHeader + images.size() * kIcoEntry;
    for (const Image& image : images) {
        ico += image.head;
        PutU32(ico, uint32_t(image.data.size()));
        PutU32(ico, uint32_t(offset));
        offset += image.data.size();
    }
    if (offset > UINT32_MAX)
        return {};
    for (const Image& image : images)
        ico += image.data;
    return ico;
}
