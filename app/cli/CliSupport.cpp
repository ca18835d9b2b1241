/*
 * Holds the command-line tool's shared helpers: read-only settings, the addresses of one server
 * list, argument scanning, JSON and terminal text, and query targets. ArgScanner marks each
 * argument that an option call takes in m_used. Operands returns whatever is left, so it has to
 * come after every Flag, TextOption and IntOption call, or a valid option still unclaimed is
 * rejected as unknown. JsonString and PlainText both turn 8-bit text into output that can't steer
 * its reader.
 */
#include "app/cli/CliSupport.h"

#include "config/IConfig.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"
#include "util/IntParse.h"
#include "util/StringUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {
// A missing file gives no entries, so ReadsAsDefault makes every key read as its default.
std::vector<StoredSettings::Entry> SettingsFileEntries() {
    const std::string path = IConfig::FilePath();
    return PathExists(path) ? IConfig::Parse(ReadTextFile(path)) : std::vector<StoredSettings::Entry>();
}
}  // namespace

CliSettings::CliSettings() : StoredSettings(SettingsFileEntries(), Missing::ReadsAsDefault) {}

CliDefaults LoadCliDefaults() {
    const CliSettings settings;
    const PingSettings ping = ReadPingSettings(settings);
    return {ping, settings.Get(kDefaultPort)};
}

std::vector<std::string> ServerAddressesOfList(const std::string& file, const std::string& listName) {
    MemoryListSelector selector;
    ServerRows view;
    ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
    lists.LoadFromText(ReadTextFile(file), [] { return std::string(); });
    const ServerList* list = lists.FindList(listName);
    if (!list)
        throw KordaxError("There is no server list named \"" + listName + "\" in " + file + " !");
    std::vector<std::string> addresses;
    // Servers with an empty IP are skipped; if none are left, the list is refused.
    for (const auto& server : list->Items())
        if (!server->IP().empty())
            addresses.push_back(server->GetAddress());
    if (addresses.empty())
        throw KordaxError("The server list \"" + listName + "\" holds no server with an address !");
    return addresses;
}

ArgScanner::ArgScanner(std::vector<std::string> args)
    : m_args(std::move(args)), m_used(m_args.size(), false),
      m_optionsEnd(size_t(std::find(m_args.begin(), m_args.end(), "--") - m_args.begin())) {}

// Every unused occurrence is marked, so a repeated flag is taken at once and still reports true.
bool ArgScanner::Flag(const std::string& name) {
    bool found = false;
    for (size_t i = 0; i < m_optionsEnd; ++i)
        if (!m_used[i] && m_args[i] == name)
            m_used[i] = found = true;
    return found;
}

std::vector<std::string> ArgScanner::TextOptions(const std::string& name) {
    std::vector<std::string> values;
    for (std::string value; TextOption(name, value, true);)
        values.push_back(value);
    return values;
}

// The first-only overload is called until no unused occurrence remains, so every one is taken and
// the last value wins: "--n 1 --n=2" leaves "2".
bool ArgScanner::TextOption(const std::string& name, std::string& value) {
    bool found = false;
    while (TextOption(name, value, true))
        found = true;
    return found;
}

bool ArgScanner::TextOption(const std::string& name, std::string& value, bool firstOnly) {
    bool found = false;
    const std::string joined = name + "=";  // --name=value
    for (size_t i = 0; i < m_optionsEnd; ++i) {
        if (m_used[i])
            continue;
        if (m_args[i] == name) {
            // A bare name right before "--", or at the end, has nothing to take; "--" itself is
            // never taken as a value.
            if (i + 1 >= m_optionsEnd)
                throw UsageError(name + " needs a value");
            value = m_args[i + 1];
            m_used[i] = m_used[i + 1] = found = true;
        } else if (m_args[i].rfind(joined, 0) == 0) {
            value = m_args[i].substr(name.size() + 1);
            m_used[i] = found = true;
        }
        if (found && firstOnly)
            return true;
    }
    return found;
}

bool ArgScanner::IntOption(const std::string& name, int32_t& value, int32_t min, int32_t max) {
    std::string text;
    if (!TextOption(name, text))
        return false;
    int32_t parsed = 0;
    if (!TryStrToInt(text, parsed) || parsed < min || parsed > max)
        throw UsageError(name + " wants a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                         ", not '" + text + "'");
    value = parsed;
    return true;
}

std::vector<std::string> ArgScanner::Operands() const {
    std::vector<std::string> operands;
    for (size_t i = 0; i < m_optionsEnd; ++i) {
        if (m_used[i])
            continue;
        // Each known option should already be marked, so any leftover starting with "--" is
        // unknown. "-x" passes as an operand.
        if (m_args[i].rfind("--", 0) == 0)
            throw UsageError("unknown option " + m_args[i]);
        operands.push_back(m_args[i]);
    }
    if (m_optionsEnd < m_args.size())
        operands.insert(operands.end(), m_args.begin() + std::ptrdiff_t(m_optionsEnd) + 1, m_args.end());
    return operands;
}

std::string JsonString(const std::string& text) {
    // Most texts are printable ASCII with nothing to escape: quoted as they are.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }))
        return "\"" + text + "\"";
    std::string out = "\"";
    auto escape = [&](char32_t unit) {  // one UTF-16 unit
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += "0123456789abcdef"[unit >> shift & 0xF];
    };
    for (const char32_t c : StringUtils::DecodeText(text)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else if (c > 0xFFFF) {
                escape(0xD800 + ((c - 0x10000) >> 10));
                escape(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                escape(c);
            }
        }
    }
    return out + "\"";
}

std::string TerminalText(std::string message) {
    // Only a CR directly before an LF is removed; a lone CR reaches PlainText and becomes \x0d.
    for (size_t at = 0; (at = message.find("\r\n", at)) != std::string::npos;)
        message.erase(at, 1);
    // A message may quote a peer's text: everything but its line ends is escaped.
    std::string text;
    size_t from = 0;
    // Each line goes through PlainText on its own, so the LFs between them stay unescaped.
    for (size_t end; (end = message.find('\n', from)) != std::string::npos; from = end + 1)
        text += PlainText(message.substr(from, end - from)) + "\n";
    return text + PlainText(message.substr(from));
}

namespace {
// The length of the well-formed UTF-8 sequence that starts at i, or 0 when
// none does: overlong forms, surrogates and values past U+10FFFF are not
// UTF-8 (RFC 3629), and their bytes are escaped one by one.
size_t Utf8SequenceAt(const std::string& text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Continuation bytes 80-BF, C0 and C1 (which only start overlong forms), and F5-FF give 0.
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    // The second byte's range depends on the lead; the others are 80-BF.
    const auto second = static_cast<unsigned char>(text[i + 1]);
    // E0 needs A0 or more and F0 needs 90 or more (no overlong forms). ED stops at 9F (no
    // surrogates) and F4 stops at 8F (nothing past U+10FFFF).
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}
}  // namespace

std::string PlainText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&](size_t at, size_t count) {
        for (size_t k = at; k < at + count; ++k) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(text[k]));
            out += buf;
        }
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (const size_t length = Utf8SequenceAt(text, i)) {
            // U+0080 to U+009F are the C1 controls.
            if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
                escape(i, length);
            else
                out.append(text, i, length);
            i += length;
        } else {
            // A byte that starts no valid sequence counts as Latin-1: C0, DEL and 80-9F are
            // escaped, and a lone 0xE9 is kept as it is.
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
                escape(i, 1);
            else
                out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

std::vector<QueryTarget> QueryTargetsOf(const std::vector<std::string>& operands) {
    // Every operand is read before any is resolved, so a usage error comes before any lookup.
    std::vector<QueryTarget> targets(operands.size());
    for (size_t i = 0; i < operands.size(); ++i)
        if (!ReadQueryTarget(operands[i], targets[i]))
            throw UsageError("'" + operands[i] + "' is not HOST:PORT (a port from 1 to 65535)");
    for (QueryTarget& t : targets)
        ResolveQueryTarget(t);
    return targets;
}
