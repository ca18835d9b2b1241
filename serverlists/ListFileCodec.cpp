#include "serverlists/ListFileCodec.h"

#include "platform/KordaxError.h"

#include <algorithm>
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
constexpr const char* kInvalidRoot = "Invalid line in KordaxServers.cfg !";
constexpr const char* kInvalidScript = "Invalid string in script file !";

// ---- Reading ----

// The first c in [from, end), or null.
const char* FindByte(const char* from, const char* end, char c) {
    return static_cast<const char*>(std::memchr(from, c, size_t(end - from)));
}

// The first occurrence of needle lying wholly in [from, end), or null. Tags
// start with "<", which is rare outside tags: a scan for the first byte and a
// compare of the rest.
const char* Find(const char* from, const char* end, std::string_view needle) {
    if (from > end || size_t(end - from) < needle.size())
        return nullptr;
    const char* const last = end - needle.size();
    const char first = needle[0];
    const size_t rest = needle.size() - 1;
    for (const char* at = from; at <= last; ++at) {
        at = FindByte(at, last + 1, first);
        if (!at)
            return nullptr;
        if (std::memcmp(at + 1, needle.data() + 1, rest) == 0)
            return at;
    }
    return nullptr;
}

// The closing tags of lists and servers, and the file's own, all begin with
// "<\\SERVER". One pass collects where each kind occurs, up to the first
// closing tag of the file, and the searches for them step through those
// positions instead of reading the text again at every level. Any "\\" in
// the text makes the pass stop; in a list file that is one per line.
struct Closes {
    const char* file = nullptr;  // null: there is none
    std::vector<const char*> lists;
    std::vector<const char*> servers;
};

Closes FindCloses(const char* from, const char* end) {
    constexpr std::string_view kShared = "<\\SERVER";
    Closes closes;
    closes.servers.reserve(size_t(end - from) / 512);
    for (const char* at = from; size_t(end - at) >= kShared.size();) {
        const char* const slash =
            static_cast<const char*>(std::memchr(at + 1, '\\', size_t(end - at) - kShared.size() + 1));
        if (!slash)
            break;
        const char* const tag = slash - 1;
        at = slash;
        if (*tag != '<' || std::memcmp(slash + 1, "SERVER", 6) != 0)
            continue;
        const std::string_view rest(tag + kShared.size(), size_t(end - tag) - kShared.size());
        if (rest.starts_with(">"))
            closes.servers.push_back(tag);
        else if (rest.starts_with("LIST>"))
            closes.lists.push_back(tag);
        else if (rest.starts_with("LISTS>")) {
            closes.file = tag;
            break;
        }
    }
    return closes;
}

// Steps through the positions of one closing tag: the first that starts at or
// after `from` and ends by `end`. Each search starts after the one before.
class CloseCursor {
public:
    CloseCursor(const std::vector<const char*>& at, size_t length) : m_at(at), m_length(length) {}
    const char* operator()(const char* from, const char* end) {
        while (m_next < m_at.size() && m_at[m_next] < from)
            ++m_next;
        if (m_next == m_at.size() || m_at[m_next] > end || size_t(end - m_at[m_next]) < m_length)
            return nullptr;
        return m_at[m_next];
    }

private:
    const std::vector<const char*>& m_at;
    size_t m_length;
    size_t m_next = 0;
};

struct Element {
    const char* begin;       // the opening tag's "<"
    const char* innerBegin;  // after its ">"
    const char* innerEnd;    // the closing tag's "<"
    const char* end;         // after the closing tag
};

// The next element from `from` inside [from, end): the prefix, the first ">"
// from the prefix on, and the first closing tag after that ">", which
// findClose(after, end) answers. On success `from` moves past the element.
template <typename FindClose>
bool NextElement(const char*& from, const char* end, std::string_view prefix, std::string_view close,
                 FindClose&& findClose, Element& el) {
    const char* const open = Find(from, end, prefix);
    if (!open)
        return false;
    const char* const gt = FindByte(open, end, '>');
    if (!gt)
        return false;
    const char* const closing = findClose(gt + 1, end);
    if (!closing)
        return false;
    el = {open, gt + 1, closing, closing + close.size()};
    from = el.end;
    return true;
}

// The quoted text before the first "\">" of the whole element, searched back
// to the "\"" before it; false where there is none.
bool NameOf(const Element& el, std::string_view& name) {
    // No ">" comes before the opening tag's own, so a "\">" there is the first.
    const char* const gt = el.innerBegin - 1;
    const char* close = gt - 1;
    if (*close != '"' && !(close = Find(gt, el.end, "\">")))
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
    if (expected < kFieldCount && kFieldNames[expected] == name) {
        field = Field(expected);
        return true;
    }
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (kFieldNames[i] == name) {
            field = Field(i);
            return true;
        }
    }
    return false;
}

// The VALUEs of one SERVER element's content; false on a malformed one, with
// the values before it kept.
bool ReadValues(const char* from, const char* end, ServerRecord& server) {
    size_t next = 0;  // the field the writer's order has next; kFieldCount once it is left
    Element el;
    auto findClose = [](const char* after, const char* end) { return Find(after, end, kValueClose); };
    while (NextElement(from, end, kValuePrefix, kValueClose, findClose, el)) {
        std::string_view name;
        if (!NameOf(el, name) || el.innerEnd - el.innerBegin < 2)
            return false;
        const std::string_view text(el.innerBegin + 1, size_t(el.innerEnd - el.innerBegin - 2));
        Field field;
        if (!FieldOf(name, next, field))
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

// The SERVER elements of one list's content; false on a malformed one, which
// is the last record then.
bool ReadServers(const char* from, const char* end, CloseCursor& serverCloses, std::vector<ServerRecord>& servers) {
    Element el;
    while (NextElement(from, end, kServerPrefix, kServerClose, serverCloses, el)) {
        ServerRecord& server = servers.emplace_back();
        if (!NameOf(el, server.name)) {
            server.named = false;
            server.complete = false;
            return false;
        }
        // A line break first and indentation last: one byte at each end of
        // the content is cut without looking, as the program always has.
        if (el.innerEnd - el.innerBegin < 2 || !ReadValues(el.innerBegin + 1, el.innerEnd - 1, server)) {
            server.complete = false;
            return false;
        }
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

ListFile Decode(std::string_view text) {
    ListFile file;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* const rootOpen = Find(begin, end, kRootOpen);
    const Closes closes = rootOpen ? FindCloses(rootOpen + kRootOpen.size(), end) : Closes();
    const char* const rootClose = closes.file;
    if (!rootClose) {
        file.error = kInvalidRoot;
        return file;
    }
    CloseCursor listCloses(closes.lists, kListClose.size());
    CloseCursor serverCloses(closes.servers, kServerClose.size());
    const char* from = rootOpen + kRootOpen.size();
    Element el;
    while (NextElement(from, rootClose, kListPrefix, kListClose, listCloses, el)) {
        std::string_view name;
        if (!NameOf(el, name)) {
            file.error = kInvalidScript;
            return file;
        }
        ListRecord& list = file.lists.emplace_back();
        list.name = name;
        // The writer's servers take some 600 bytes each.
        list.servers.reserve(size_t(el.innerEnd - el.innerBegin) / 512);
        if (!ReadServers(el.innerBegin, el.innerEnd, serverCloses, list.servers)) {
            file.error = kInvalidScript;
            return file;
        }
    }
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
