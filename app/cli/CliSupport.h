#pragma once

#include "config/MeasurementSettings.h"
#include "query/ServerQuery.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Shared pieces of the rarizu command-line tool.

// A wrong command line: the text goes to standard error and the exit status is 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Measurement defaults from KordaxVuraza.cfg in the application directory (see
// CliSettings): the ping series and the local UDP port (0: an ephemeral one).
struct CliDefaults {
    PingSettings ping;
    int32_t localPort;
};
CliDefaults LoadCliDefaults();

// The settings of KordaxVuraza.cfg in the application directory, read only
// (the tool never writes or prepares anything) through the schema: a key the
// file lacks reads as its default, and so does every key without the file.
class CliSettings : public StoredSettings {
public:
    CliSettings();
};

// Command-line scanning: options of the form "--name VALUE" or "--name=VALUE",
// flags "--name"; everything else is an operand, in order. The first "--"
// ends the options: every argument after it is an operand, even one that
// starts with "-" ("--name=--" gives an option the value "--").
class ArgScanner {
public:
    explicit ArgScanner(std::vector<std::string> args);

    bool Flag(const std::string& name);
    // An integer option within [min, max]; absent leaves value unchanged.
    bool IntOption(const std::string& name, int32_t& value, int32_t min, int32_t max);
    bool TextOption(const std::string& name, std::string& value);
    // Every value of an option that may come more than once, in order.
    std::vector<std::string> TextOptions(const std::string& name);
    // Operands left after the options; fails on an unknown "--" option.
    std::vector<std::string> Operands() const;

private:
    // The first unused occurrence (firstOnly), or every one, the last value kept.
    bool TextOption(const std::string& name, std::string& value, bool firstOnly);

    std::vector<std::string> m_args;
    std::vector<bool> m_used;
    size_t m_optionsEnd;  // the index of the first "--", or the count of arguments
};

// The "IP:port" texts of the servers of one list in a server list file, in
// list order, read with the program's own reader; servers without an address
// are left out, as the window never queries them.
std::vector<std::string> ServerAddressesOfList(const std::string& file, const std::string& listName);

// A JSON object built member by member, every piece appended in place: GCC 12
// at -O3 reports a false overlap (-Wrestrict) for a literal followed by a
// temporary string, which building it with + would make.
class JsonObject {
public:
    // value is JSON already: a number, null, true/false, or a JsonString.
    JsonObject& Add(const char* key, const std::string& value) {
        m_text += m_text.size() > 1 ? ",\"" : "\"";
        m_text += key;
        m_text += "\":";
        m_text += value;
        return *this;
    }
    std::string Text() const { return m_text + '}'; }

private:
    std::string m_text = "{";
};

// A figure, or null where the program keeps -1 for none.
inline std::string JsonNumberOrNull(int32_t value) {
    return value == -1 ? "null" : std::to_string(value);
}

// Values joined with commas, as the inside of a JSON array.
inline std::string JsonList(const std::vector<std::string>& values) {
    std::string list;
    for (const std::string& value : values) {
        if (!list.empty())
            list += ',';
        list += value;
    }
    return list;
}

// A JSON string literal for an 8-bit text, read as the window reads it (UTF-8
// when valid, else Latin-1: StringUtils::DecodeText). The literal is plain
// ASCII: control characters, DEL and everything past it (U+2028 and U+2029
// too) go out as \uXXXX, characters above U+FFFF as a surrogate pair.
std::string JsonString(const std::string& text);

// An 8-bit text for a terminal: every control character (C0, DEL, and C1
// whether as a Latin-1 byte or in UTF-8) becomes \xNN for each of its bytes,
// so that no text from a server or a file can steer the terminal. UTF-8 and
// Latin-1 letters go out as they are.
std::string PlainText(const std::string& text);

// A message of the program's engines for a terminal: their lines end with
// CR LF, a terminal's with LF, and each line goes through PlainText.
std::string TerminalText(std::string message);

int RunPing(const std::vector<std::string>& args);
int RunQuery(const std::vector<std::string>& args);
int RunKey(const std::vector<std::string>& args);
int RunLists(const std::vector<std::string>& args);
int RunUpdate(const std::vector<std::string>& args);
int RunFetch(const std::vector<std::string>& args);
int RunTrace(const std::vector<std::string>& args);
int RunHistory(const std::vector<std::string>& args);
int RunWatch(const std::vector<std::string>& args);
int RunServe(const std::vector<std::string>& args);

// Reads every "HOST:PORT" (UsageError for one that is not), then resolves
// their hosts (KordaxError for one that does not resolve).
std::vector<QueryTarget> QueryTargetsOf(const std::vector<std::string>& operands);
