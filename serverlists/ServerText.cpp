/*
 * Stores a server's text in a fixed byte array. Short texts live inline with their size; longer
 * ones hold a pointer and a 32-bit size, plus a tag at m_Bytes[kInline]. The tag marks a heap
 * block owned by the text (kHeap) or a view into a TextArena (kView). The arena copies texts into
 * 64 KiB blocks it keeps for its own lifetime, so a text filled by Read depends on its arena until
 * Own copies it out. Moving a heap text hands the block over and leaves the source empty.
 */
#include "serverlists/ServerText.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace {
// An arena takes the heap in blocks of this size, or one of its own for a longer text.
constexpr size_t kBlockBytes = size_t(64) << 10;
}  // namespace

std::string_view TextArena::Keep(std::string_view text) {
    // An empty text takes no arena space.
    if (text.empty())
        return {};
    // When the text does not fit, the rest of the current block is abandoned. Example: with 10
    // bytes free, a 100-byte text gets a new 65536-byte block, and 65436 bytes remain free.
    if (text.size() > m_nFree) {
        const size_t size = std::max(kBlockBytes, text.size());
        m_Blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_nCapacity += size;
        m_pFree = m_Blocks.back().get();
        m_nFree = size;
    }
    char* const kept = m_pFree;
    std::memcpy(kept, text.data(), text.size());
    m_pFree += text.size();
    m_nFree -= text.size();
    return {kept, text.size()};
}

void ServerText::SetFar(const char* data, size_t size, uint8_t tag) {
    // Thrown before any byte is written, so the text keeps its old state.
    if (size > std::numeric_limits<uint32_t>::max())
        throw std::length_error("A server's text is longer than 4 GB");
    const uint32_t size32 = static_cast<uint32_t>(size);
    // The layout is the pointer's bytes, then the 32-bit size, then the tag byte.
    std::memcpy(m_Bytes, &data, sizeof data);
    std::memcpy(m_Bytes + sizeof data, &size32, sizeof size32);
    m_Bytes[kInline] = static_cast<char>(tag);
}

void ServerText::Init(std::string_view text) {
    if (text.size() <= kInline) {
        std::memcpy(m_Bytes, text.data(), text.size());
        SetInlineSize(text.size());
        return;
    }
    SetInlineSize(0);  // nothing to release should the allocation fail
    auto heap = std::make_unique_for_overwrite<char[]>(text.size());
    std::memcpy(heap.get(), text.data(), text.size());
    SetFar(heap.get(), text.size(), kHeap);
    // Released only after SetFar has recorded the pointer, so the text becomes the sole owner of
    // the block.
    heap.release();
}

void ServerText::Release() noexcept {
    // Arena views are never freed here; their bytes belong to the arena.
    if (Tag() == kHeap)
        delete[] FarData();
    SetInlineSize(0);
}

void ServerText::Swap(ServerText& other) noexcept {
    // A byte-wise swap works because the array holds no pointer into itself.
    char bytes[sizeof m_Bytes];
    std::memcpy(bytes, m_Bytes, sizeof bytes);
    std::memcpy(m_Bytes, other.m_Bytes, sizeof bytes);
    std::memcpy(other.m_Bytes, bytes, sizeof bytes);
}

ServerText::ServerText(ServerText&& other) {
    // An inline text is copied; a long arena view gets its own heap copy through Init.
    if (other.Tag() != kHeap) {
        Init(other.View());
        return;
    }
    std::memcpy(m_Bytes, other.m_Bytes, sizeof m_Bytes);
    // The source is emptied, so only this text frees the block.
    other.SetInlineSize(0);
}

ServerText& ServerText::operator=(ServerText&& other) {
    // The old contents end up in `taken` and leave with it.
    ServerText taken(std::move(other));
    Swap(taken);
    return *this;
}

ServerText& ServerText::operator=(std::string_view text) {
    // The new text may be part of the old one: it is copied before the old one goes.
    if (text.size() <= kInline) {
        // The heap pointer is saved before memmove overwrites the bytes that hold it; memmove
        // allows the text to lie inside m_Bytes.
        const char* const heap = Tag() == kHeap ? FarData() : nullptr;
        std::memmove(m_Bytes, text.data(), text.size());
        SetInlineSize(text.size());
        delete[] heap;
        return *this;
    }
    // The copy is complete before the swap, so a failed allocation leaves this text unchanged.
    ServerText copy(text);
    Swap(copy);
    return *this;
}

void ServerText::Read(std::string_view text, TextArena& arena) {
    if (text.size() <= kInline) {
        *this = text;
        return;
    }
    const std::string_view kept = arena.Keep(text);
    // Released after Keep, so a text lying in the old heap block is already copied before that
    // block is freed.
    Release();
    SetFar(kept.data(), kept.size(), kView);
}

void ServerText::Own() {
    // Assigning the arena view copies it to the heap.
    if (Tag() == kView)
        *this = View();
}

std::string ServerText::Concat(std::string_view a, std::string_view b) {
    std::string text;
    // One allocation for both parts.
    text.reserve(a.size() + b.size());
    text.append(a).append(b);
    return text;
}

std::ostream& operator<<(std::ostream& out, const ServerText& text) {
    return out << text.View();
}
