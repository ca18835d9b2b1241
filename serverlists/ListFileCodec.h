#pragma once

// The list file KordaxServers.cfg as plain records: reading its text into
// lists of server records and writing records back as text. Nothing here
// knows the model, the settings or files.
//
// The reader finds elements the way the program always has: an element is an
// opening tag (its prefix up to the first ">") and the first closing tag after
// it, searched left to right inside the parent's content, and a NAME is the
// quoted text right before the first "\">" of the whole element. Values stay
// text, exactly as the file has them without their quotes: converting numbers
// is the model's business, so a bad number fails where the model meets it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ListFileCodec {

// The VALUE names a server element knows, in the order the writer puts them.
enum class Field : uint8_t {
    VexaIP,
    IP,
    Port,
    Players,
    GameType,
    Version,
    Dedicated,
    AllowSkins,
    Country,
    Rid,
    IsStat,
    Min,
    Max,
    Avg,
    Loss,
};
inline constexpr size_t kFieldCount = 15;
inline constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "VexaIP",  "IP",  "Port",   "Players", "GameType", "Version", "Dedicated", "AllowSkins",
    "Country", "Rid", "IsStat", "Min",     "Max",      "Avg",     "Loss",
};

// A VALUE element the reader kept: its field and its text without the quotes.
struct FieldValue {
    Field field;
    std::string_view text;
};

// One SERVER element. Decoded records point into the decoded text and are
// valid while it lives; records to encode point wherever their owner likes.
struct ServerRecord {
    std::string_view name;
    // The text of each field's last VALUE, where present says there was one.
    std::array<std::string_view, kFieldCount> values{};
    uint16_t present = 0;
    // Filled only when the VALUEs did not come once each in the writer's
    // order: every known VALUE in file order, so that a reader applying them
    // one by one meets them (and a bad number among them) as the file has them.
    std::vector<FieldValue> inFileOrder;
    // A reading that failed inside this element leaves it without its name
    // (failed at the name) or incomplete (failed after it, values so far kept).
    bool named = true;
    bool complete = true;

    bool Has(Field f) const { return (present >> unsigned(f)) & 1u; }
    std::string_view Value(Field f) const { return values[size_t(f)]; }
    void Set(Field f, std::string_view text) {
        values[size_t(f)] = text;
        present = uint16_t(present | (1u << unsigned(f)));
    }
};

// One SERVERLIST element; two with one name are two records.
struct ListRecord {
    std::string_view name;
    std::vector<ServerRecord> servers;
};

struct ListFile {
    std::vector<ListRecord> lists;
    // Empty when the whole text read; otherwise the message of the failure,
    // which came after everything in lists (the last list's last server may
    // be the one it broke off in, see ServerRecord).
    std::string error;
};

// The closing tags of the text, found in one pass (ListFileCodec.cpp).
struct Closes;

// Reads a list file's text element by element, in file order: a list, then
// its servers, then the next list. What Decode makes of the text, without
// holding the records: each points into the text, valid while it lives.
class Reader {
public:
    explicit Reader(std::string_view text);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The name of the next SERVERLIST element; false after the last one, or
    // when reading failed (Error). Servers of the list before that were not
    // asked for are passed over.
    bool NextList(std::string_view& name);
    // The next SERVER element of that list, replacing what `server` held;
    // false after its last one. A server that fails to read comes still, as
    // the last record of the text, unnamed or incomplete (ServerRecord).
    bool NextServer(ServerRecord& server);
    // Empty while everything read; otherwise the message of the failure,
    // after which nothing more comes.
    const std::string& Error() const { return m_sError; }

private:
    bool Fail(const char* message);

    std::unique_ptr<Closes> m_pCloses;
    size_t m_nNextList = 0, m_nNextServer = 0;  // the cursors into m_pCloses
    const char* m_pFrom = nullptr;              // where the next list is searched
    const char* m_pEnd = nullptr;               // the end of the file's content
    const char* m_pServerFrom = nullptr;        // where the list's next server is searched
    const char* m_pListEnd = nullptr;           // the end of the list's content
    std::string m_sError;
};

// The records of a list file's text, valid while the text lives.
ListFile Decode(std::string_view text);

// The text of these lists as the program writes its list file. The format
// has no escapes: a name or value that would not read back as written (one
// holding "<\\", a zero byte, or in a name "\">") fails with "The server lists
// cannot be saved: the text ... would not read back from the list file !",
// and nothing is written.
std::string Encode(const std::vector<ListRecord>& lists);

// The same piece by piece, for a writer that makes its records one at a time.
// A server record is written with all its fields, present or not; ServerSize
// is the length of its text, for reserving the output.
size_t ServerSize(const ServerRecord& server);
void AppendFileHead(std::string& out);
void AppendListHead(std::string& out, std::string_view name);
void AppendServer(std::string& out, const ServerRecord& server);
void AppendListTail(std::string& out);
void AppendFileTail(std::string& out);

}  // namespace ListFileCodec
