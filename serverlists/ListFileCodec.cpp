#include "serverlists/ListFileCodec.h"

#include "platform/KordaxError.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ListFileCodec {

namespace {
constexpr std::string_view kRootOpen = "<SERVERLISTS>";
constexpr std::string_view kListPrefix = "<SERVERLIST";
constexpr std::string_view kListClose = "<\\SERVERLIST>";
constexpr std::string_view kServerPrefix = "<SERVER";
constexpr std::string_view kServerClose = "<\\SERVER>";
constexpr std::string_view kValuePrefix = "<VALUE";
constexpr std::string_view kValueClose = "<\\VALUE>";
constexpr std::string_view kNameEnd = "\">";
constexpr const char* kInvalidRoot = "Invalid line in KordaxServers.cfg !";
constexpr const char* kInvalidScript = "Invalid string in script file !";

// ---- Reading ----

// Sixteen bytes of the text, compared with a byte at once: GCC's and Clang's
// vector extension, which x86-64 and arm64 have in their base sets. A
// comparison gives 0xFF where it holds and 0 elsewhere.
using Block = char __attribute__((vector_size(16)));
using BlockHits = decltype(Block() == Block());
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

Block LoadBlock(const char* at) {
    Block block;
    std::memcpy(&block, at, sizeof block);
    return block;
}

// The hits of a comparison as two words: byte i of the block at bits 8i to 8i+7.
using HitWords = uint64_t __attribute__((vector_size(16)));

// The index of the first hit, 16 when there is none.
int FirstHit(const BlockHits& hits) {
    const HitWords words = HitWords(hits);
    if (words[0] != 0)
        return std::countr_zero(uint64_t(words[0])) / 8;
    return words[1] != 0 ? 8 + std::countr_zero(uint64_t(words[1])) / 8 : 16;
}

// The first c in [from, end), or null. Most spans searched here are a few
// bytes long: they are looked through in place, sixteen bytes at a time,
// and only a long one goes to memchr.
const char* FindByte(const char* from, const char* end, char c) {
    if constexpr (kLittleEndian) {
        for (int blocks = 0; blocks < 4 && end - from >= 16; ++blocks, from += 16) {
            const int hit = FirstHit(LoadBlock(from) == c);
            if (hit < 16)
                return from + hit;
        }
        if (end - from < 16) {
            for (; from < end; ++from)
                if (*from == c)
                    return from;
            return nullptr;
        }
    }
    if (from >= end)
        return nullptr;
    return static_cast<const char*>(std::memchr(from, c, size_t(end - from)));
}

// The first occurrence of Needle lying wholly in [from, end), or null. Tags
// start with "<", which is rare outside tags: a scan for the first byte and a
// compare of the rest.
template <const std::string_view& Needle>
const char* Find(const char* from, const char* end) {
    if (from > end || size_t(end - from) < Needle.size())
        return nullptr;
    const char* const last = end - Needle.size();
    for (const char* at = from; at <= last; ++at) {
        at = FindByte(at, last + 1, Needle[0]);
        if (!at)
            return nullptr;
        if (std::memcmp(at + 1, Needle.data() + 1, Needle.size() - 1) == 0)
            return at;
    }
    return nullptr;
}

}  // namespace

// The closing tags of lists and servers, and the file's own, all begin with
// "<\\SERVER". One pass collects where each kind occurs, up to the first
// closing tag of the file, and the searches for them step through those
// positions instead of reading the text again at every level. The pass
// stops only at a "\\" followed by "S": in a list file, once a server.
struct Closes {
    const char* file = nullptr;  // null: there is none
    std::vector<const char*> lists;
    std::vector<const char*> servers;
};

namespace {
Closes FindCloses(const char* from, const char* end) {
    constexpr std::string_view kShared = "<\\SERVER";
    Closes closes;
    closes.servers.reserve(size_t(end - from) / 512);
    // A tag's "\\" lies from `from` + 1 on, and the tag ends by `end`. True at the file's own.
    auto take = [&](const char* slash) {
        const char* const tag = slash - 1;
        if (*tag != '<' || std::memcmp(slash + 1, "SERVER", 6) != 0)
            return false;
        const std::string_view rest(tag + kShared.size(), size_t(end - tag) - kShared.size());
        if (rest.starts_with(">"))
            closes.servers.push_back(tag);
        else if (rest.starts_with("LIST>"))
            closes.lists.push_back(tag);
        else if (rest.starts_with("LISTS>")) {
            closes.file = tag;
            return true;
        }
        return false;
    };
    if (end - from < std::ptrdiff_t(kShared.size()))
        return closes;
    const char* const lastSlash = end - kShared.size() + 1;
    const char* at = from + 1;
    // Sixteen places at a time, each "\\" looked at only where an "S" follows it.
    if constexpr (kLittleEndian) {
        for (; end - at >= 17; at += 16) {
            const HitWords hits = HitWords((LoadBlock(at) == '\\') & (LoadBlock(at + 1) == 'S'));
            if ((hits[0] | hits[1]) == 0)
                continue;
            for (int w = 0; w < 2; ++w) {
                for (uint64_t word = hits[w]; word != 0;) {
                    // A hit is a whole byte of ones: its lowest bit is a multiple of 8.
                    const int bit = std::countr_zero(word);
                    word &= ~(uint64_t(0xFF) << bit);
                    const char* const slash = at + 8 * w + bit / 8;
                    if (slash <= lastSlash && take(slash))
                        return closes;
                }
            }
        }
    }
    for (; at <= lastSlash; ++at)
        if (*at == '\\' && take(at))
            return closes;
    return closes;
}

// Steps through the positions of one closing tag: the first that starts at or
// after `from` and ends by `end`. `next` is where the search before left off.
const char* NextClose(const std::vector<const char*>& at, size_t& next, size_t length, const char* from,
                      const char* end) {
    while (next < at.size() && at[next] < from)
        ++next;
    if (next == at.size() || at[next] > end || size_t(end - at[next]) < length)
        return nullptr;
    return at[next];
}

struct Element {
    const char* begin;       // the opening tag's "<"
    const char* innerBegin;  // after its ">"
    const char* innerEnd;    // the closing tag's "<"
    const char* end;         // after the closing tag
};

// The first ">" from an opening tag's "<" on, the end of the tag.
const char* TagEnd(const char* open, const char* end) {
    return FindByte(open, end, '>');
}

// The next element from `from` inside [from, end): the prefix, the end of its
// opening tag, which tagEnd(open, end) finds (its first ">"), and the first
// closing tag after that, which findClose(after, end) finds. On success
// `from` moves past the element.
template <const std::string_view& Prefix, const std::string_view& Close, typename FindClose, typename FindTagEnd>
bool NextElement(const char*& from, const char* end, FindClose&& findClose, Element& el, FindTagEnd&& tagEnd) {
    const char* const open = Find<Prefix>(from, end);
    if (!open)
        return false;
    const char* const gt = tagEnd(open, end);
    if (!gt)
        return false;
    const char* const closing = findClose(gt + 1, end);
    if (!closing)
        return false;
    el = {open, gt + 1, closing, closing + Close.size()};
    from = el.end;
    return true;
}

// The quoted text before the first "\">" of the whole element, searched back
// to the "\"" before it; false where there is none.
bool NameOf(const Element& el, std::string_view& name) {
    // No ">" comes before the opening tag's own, so a "\">" there is the first.
    const char* const gt = el.innerBegin - 1;
    const char* close = gt - 1;
    if (*close != '"' && !(close = Find<kNameEnd>(gt, el.end)))
        return false;
    for (const char* q = close; q != el.begin;) {
        if (*--q == '"') {
            name = std::string_view(q + 1, size_t(close - q - 1));
            return true;
        }
    }
    return false;
}

// The field a VALUE names; `expected` is tried first, as the writer's order makes it likely.
bool FieldOf(std::string_view name, size_t expected, Field& field) {
    // Compared in place: the names are a few bytes long.
    auto is = [&name](size_t i) {
        return std::equal(name.begin(), name.end(), kFieldNames[i].begin(), kFieldNames[i].end());
    };
    if (expected < kFieldCount && is(expected)) {
        field = Field(expected);
        return true;
    }
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (is(i)) {
            field = Field(i);
            return true;
        }
    }
    return false;
}

// The ">" of the writer's opening tag for the VALUE of `field`, when that tag
// stands at `open`: the first ">" from there, and a name found without a
// search. Null otherwise.
const char* WriterTagEnd(const char* open, const char* end, size_t field) {
    constexpr std::string_view kHead = "<VALUE NAME = \"";
    const std::string_view name = kFieldNames[field];
    if (size_t(end - open) < kHead.size() + name.size() + 2 || std::memcmp(open, kHead.data(), kHead.size()) != 0)
        return nullptr;
    const char* at = open + kHead.size();
    for (const char c : name)
        if (*at++ != c)
            return nullptr;
    return at[0] == '"' && at[1] == '>' ? at + 1 : nullptr;
}

// The VALUEs of one SERVER element's content; false on a malformed one, with
// the values before it kept.
bool ReadValues(const char* from, const char* end, ServerRecord& server) {
    size_t next = 0;  // the field the writer's order has next; kFieldCount once it is left
    Element el;
    auto findClose = [](const char* after, const char* end) { return Find<kValueClose>(after, end); };
    // The writer's tag for the field it puts next names that field.
    bool written = false;
    auto tagEnd = [&](const char* open, const char* end) {
        const char* const gt = next < kFieldCount ? WriterTagEnd(open, end, next) : nullptr;
        written = gt != nullptr;
        return written ? gt : TagEnd(open, end);
    };
    while (NextElement<kValuePrefix, kValueClose>(from, end, findClose, el, tagEnd)) {
        std::string_view name;
        if ((!written && !NameOf(el, name)) || el.innerEnd - el.innerBegin < 2)
            return false;
        const std::string_view text(el.innerBegin + 1, size_t(el.innerEnd - el.innerBegin - 2));
        Field field = Field(next);
        if (!written && !FieldOf(name, next, field))
            continue;  // a name the program does not know
        if (next < kFieldCount && size_t(field) >= next && !server.Has(field)) {
            next = size_t(field) + 1;
        } else if (next <= kFieldCount) {
            // Out of the writer's order: from here on the file order is kept.
            for (size_t i = 0; i < kFieldCount; ++i)
                if (server.Has(Field(i)))
                    server.inFileOrder.push_back({Field(i), server.Value(Field(i))});
            next = kFieldCount + 1;
        }
        if (next > kFieldCount)
            server.inFileOrder.push_back({field, text});
        server.Set(field, text);
    }
    return true;
}

// ---- Writing ----

constexpr std::string_view kServerHead = "\t\t<SERVER NAME = \"";
constexpr std::string_view kTagEnd = "\">\r\n";
constexpr std::string_view kServerTail = "\t\t<\\SERVER>\r\n";
constexpr std::string_view kValueHead = "\t\t\t<VALUE NAME = \"";
constexpr std::string_view kValueMiddle = "\">\"";
constexpr std::string_view kValueTail = "\"<\\VALUE>\r\n";

char* Put(char* at, std::string_view text) {
    if (!text.empty())  // a value never read has no data at all
        std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

constexpr size_t FixedServerSize() {
    size_t size = kServerHead.size() + kTagEnd.size() + kServerTail.size();
    for (const std::string_view name : kFieldNames)
        size += kValueHead.size() + name.size() + kValueMiddle.size() + kValueTail.size();
    return size;
}
}  // namespace

Reader::Reader(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* const rootOpen = Find<kRootOpen>(begin, end);
    m_pCloses = std::make_unique<Closes>(rootOpen ? FindCloses(rootOpen + kRootOpen.size(), end) : Closes());
    if (!m_pCloses->file) {
        Fail(kInvalidRoot);
        return;
    }
    m_pFrom = rootOpen + kRootOpen.size();
    m_pEnd = m_pCloses->file;
}

Reader::~Reader() = default;

bool Reader::Fail(const char* message) {
    m_sError = message;
    m_pFrom = m_pEnd = m_pServerFrom = m_pListEnd = nullptr;
    return false;
}

bool Reader::NextList(std::string_view& name) {
    auto findClose = [this](const char* after, const char* end) {
        return NextClose(m_pCloses->lists, m_nNextList, kListClose.size(), after, end);
    };
    Element el;
    if (!m_pFrom || !NextElement<kListPrefix, kListClose>(m_pFrom, m_pEnd, findClose, el, TagEnd))
        return false;
    if (!NameOf(el, name))
        return Fail(kInvalidScript);
    m_pServerFrom = el.innerBegin;
    m_pListEnd = el.innerEnd;
    return true;
}

bool Reader::NextServer(ServerRecord& server) {
    auto findClose = [this](const char* after, const char* end) {
        return NextClose(m_pCloses->servers, m_nNextServer, kServerClose.size(), after, end);
    };
    Element el;
    if (!m_pServerFrom || !NextElement<kServerPrefix, kServerClose>(m_pServerFrom, m_pListEnd, findClose, el, TagEnd))
        return false;
    server.values = {};
    server.present = 0;
    server.inFileOrder.clear();
    server.named = server.complete = true;
    if (!NameOf(el, server.name)) {
        server.name = {};
        server.named = false;
        server.complete = false;
        Fail(kInvalidScript);
        return true;
    }
    // A line break first and indentation last: one byte at each end of
    // the content is cut without looking, as the program always has.
    if (el.innerEnd - el.innerBegin < 2 || !ReadValues(el.innerBegin + 1, el.innerEnd - 1, server)) {
        server.complete = false;
        Fail(kInvalidScript);
    }
    return true;
}

ListFile Decode(std::string_view text) {
    ListFile file;
    Reader reader(text);
    std::string_view name;
    while (reader.NextList(name)) {
        ListRecord& list = file.lists.emplace_back();
        list.name = name;
        for (ServerRecord server; reader.NextServer(server);)
            list.servers.push_back(std::move(server));
    }
    file.error = reader.Error();
    return file;
}

namespace {
// A text the reader would not read back as written: the start of a closing
// tag ends its element early, a zero byte ends the file's text where the file
// is read, and in a name the end of its tag cuts the name.
bool ReadsBack(std::string_view text, bool name) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0' || (c == '<' && i + 1 < text.size() && text[i + 1] == '\\') ||
            (name && c == '"' && i + 1 < text.size() && text[i + 1] == '>'))
            return false;
    }
    return true;
}

void CheckWritable(std::string_view text, bool name) {
    if (!ReadsBack(text, name))
        throw KordaxError("The server lists cannot be saved: the text \"" + std::string(text) +
                          "\" would not read back from the list file !");
}
}  // namespace

void AppendFileHead(std::string& out) {
    out += "<SERVERLISTS>\r\n";
}

void AppendListHead(std::string& out, std::string_view name) {
    CheckWritable(name, true);
    out += "\t<SERVERLIST NAME = \"";
    out += name;
    out += kTagEnd;
}

size_t ServerSize(const ServerRecord& server) {
    size_t size = FixedServerSize() + server.name.size();
    for (const std::string_view value : server.values)
        size += value.size();
    return size;
}

void AppendServer(std::string& out, const ServerRecord& server) {
    CheckWritable(server.name, true);
    for (const std::string_view value : server.values)
        CheckWritable(value, false);
    const size_t size = ServerSize(server);
    const size_t old = out.size();
    // Grows as append does, doubling, so that writing server by server stays linear.
    if (out.capacity() < old + size)
        out.reserve(std::max(old + size, 2 * out.capacity()));
    out.resize(old + size);
    char* at = out.data() + old;
    at = Put(at, kServerHead);
    at = Put(at, server.name);
    at = Put(at, kTagEnd);
    for (size_t i = 0; i < kFieldCount; ++i) {
        at = Put(at, kValueHead);
        at = Put(at, kFieldNames[i]);
        at = Put(at, kValueMiddle);
        at = Put(at, server.values[i]);
        at = Put(at, kValueTail);
    }
    Put(at, kServerTail);
}

void AppendListTail(std::string& out) {
    out += "\t<\\SERVERLIST>\r\n";
}

void AppendFileTail(std::string& out) {
    out += "<\\SERVERLISTS>\r\n";
}

std::string Encode(const std::vector<ListRecord>& lists) {
    std::string out;
    size_t size = 64;
    for (const ListRecord& list : lists) {
        size += 64 + list.name.size();
        for (const ServerRecord& server : list.servers)
            size += ServerSize(server);
    }
    out.reserve(size);
    AppendFileHead(out);
    for (const ListRecord& list : lists) {
        AppendListHead(out, list.name);
        for (const ServerRecord& server : list.servers)
            AppendServer(out, server);
        AppendListTail(out);
    }
    AppendFileTail(out);
    return out;
}

}  // namespace ListFileCodec
