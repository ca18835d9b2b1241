#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a list's texts as its list file gave them: kept once, never
// changed or moved, and freed with the arena. The list holds it while it
// reads, and every entry that views bytes here holds it too (ServerItem).
class TextArena {
public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // A copy of the text, valid while the arena lives.
    std::string_view Keep(std::string_view text);
    // The bytes it has taken from the heap.
    size_t Capacity() const { return m_nCapacity; }

private:
    std::vector<std::unique_ptr<char[]>> m_Blocks;
    char* m_pFree = nullptr;
    size_t m_nFree = 0;
    size_t m_nCapacity = 0;
};

// A text of a server's value (ServerData), read as a std::string_view and
// turned into a std::string where one is asked for. Up to kInline bytes live
// in the object itself. A longer text is its own on the heap, or, as long as
// its entry has not changed it since it was read from the list file, a view
// into the list's TextArena: only an entry makes such a view, and it keeps
// the arena alive. Every copy, move and assignment makes a text of its own,
// so a text never views an arena that its holder does not keep.
class ServerText {
public:
    static constexpr size_t kInline = 15;

    ServerText() noexcept { SetInlineSize(0); }
    explicit ServerText(std::string_view text) { Init(text); }
    ServerText(const ServerText& other) { Init(other.View()); }
    ServerText(ServerText&& other);
    ~ServerText() { Release(); }
    ServerText& operator=(const ServerText& other) { return *this = other.View(); }
    ServerText& operator=(ServerText&& other);
    ServerText& operator=(std::string_view text);

    std::string_view View() const noexcept {
        const uint8_t tag = Tag();
        return tag <= kInline ? std::string_view(m_Bytes, tag) : std::string_view(FarData(), FarSize());
    }
    operator std::string_view() const noexcept { return View(); }
    operator std::string() const { return std::string(View()); }
    const char* data() const noexcept { return View().data(); }
    size_t size() const noexcept { return View().size(); }
    bool empty() const noexcept { return size() == 0; }
    void clear() noexcept { Release(); }

    friend bool operator==(const ServerText& a, const ServerText& b) noexcept { return a.View() == b.View(); }
    friend bool operator==(const ServerText& a, std::string_view b) noexcept { return a.View() == b; }
    friend std::string operator+(const ServerText& a, const ServerText& b) { return Concat(a, b); }
    friend std::string operator+(const ServerText& a, std::string_view b) { return Concat(a, b); }
    friend std::string operator+(std::string_view a, const ServerText& b) { return Concat(a, b); }
    friend std::ostream& operator<<(std::ostream& out, const ServerText& text);

private:
    // Only an entry views an arena's bytes, and only one that it keeps.
    friend class ServerItem;
    friend struct ServerTextProbe;  // the tests' look at where a text's bytes are
    // The text read from a list file: kept in the object when it is short,
    // otherwise into `arena`, which this text views from then on.
    void Read(std::string_view text, TextArena& arena);
    // A view becomes a text of its own.
    void Own();

    // The last byte tells what the others hold: a length up to kInline for
    // the text itself, or kHeap / kView for a pointer (bytes 0-7) and a
    // length (bytes 8-11).
    static constexpr uint8_t kHeap = kInline + 1;
    static constexpr uint8_t kView = kInline + 2;

    uint8_t Tag() const noexcept { return static_cast<uint8_t>(m_Bytes[kInline]); }
    void SetInlineSize(size_t size) noexcept { m_Bytes[kInline] = static_cast<char>(size); }
    const char* FarData() const noexcept {
        const char* data;
        std::memcpy(&data, m_Bytes, sizeof data);
        return data;
    }
    uint32_t FarSize() const noexcept {
        uint32_t size;
        std::memcpy(&size, m_Bytes + sizeof(const char*), sizeof size);
        return size;
    }
    void SetFar(const char* data, size_t size, uint8_t tag);
    // A copy of the text, with no storage to release before.
    void Init(std::string_view text);
    void Release() noexcept;
    void Swap(ServerText& other) noexcept;
    static std::string Concat(std::string_view a, std::string_view b);

    alignas(const char*) char m_Bytes[kInline + 1];
};
