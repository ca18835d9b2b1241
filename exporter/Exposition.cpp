/*
 * Formats metrics in the OpenMetrics or the older Prometheus text format, chosen from the Accept
 * header. MetricsText builds one body: Family writes the HELP, TYPE and optional UNIT lines and
 * sets the sample name, and each following Sample writes one line under that name. Label values go
 * through EscapedLabelValue, which checks the UTF-8 one sequence at a time. Finish appends the end
 * marker OpenMetrics needs and hands over the text.
 */
#include "exporter/Exposition.h"

#include <charconv>
#include <cmath>
#include <cstdint>

// A plain substring search: any mention of the OpenMetrics type anywhere in the header, quality
// values included, selects OpenMetrics.
ExpositionFormat FormatAskedFor(std::string_view accept) {
    return accept.find("application/openmetrics-text") != std::string_view::npos ? ExpositionFormat::OpenMetrics
                                                                                 : ExpositionFormat::Prometheus;
}

const char* ContentTypeOf(ExpositionFormat format) {
    return format == ExpositionFormat::OpenMetrics ? "application/openmetrics-text; version=1.0.0; charset=utf-8"
                                                   : "text/plain; version=0.0.4; charset=utf-8";
}

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at text[at], 0 when there is none
// (overlong forms, surrogates and code points past U+10FFFF are not valid).
size_t Utf8SequenceAt(std::string_view text, size_t at) {
    // The lead byte sets the length and the payload bits, and each continuation byte adds six
    // bits. For "\xC3\xA9" the length is 2 and the point is 0x03 << 6 | 0x29 = 0xE9, which is at
    // least 0x80, so 2 is returned.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    uint32_t point = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, so the reads below never run past it.
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u)
            return 0;
        point = point << 6 | (byte(at + i) & 0x3Fu);
    }
    // The least code point for each length. For E0 80 80 the point is 0, below 0x800, so that
    // overlong form gives 0.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

std::string NumberText(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    char digits[32];
    // std::to_chars without a precision writes the shortest text that reads back as the same
    // double, so 0.037 stays "0.037".
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return ec == std::errc() ? std::string(digits, end) : std::string("NaN");
}

// Help texts have escapes of their own: a backslash and a line break.
std::string EscapedHelp(std::string_view help) {
    std::string out;
    for (const char c : help) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}
}  // namespace

std::string EscapedLabelValue(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t at = 0; at < raw.size();) {
        const size_t length = Utf8SequenceAt(raw, at);
        // An invalid byte becomes one replacement and the scan moves on by a single byte, so the
        // next byte is tested as a fresh lead.
        if (length == 0) {
            out += kReplacement;
            ++at;
            continue;
        }
        const char c = raw[at];
        // Only single-byte characters are escaped. A valid multi-byte sequence is copied
        // unchanged, because it cannot contain a quote, a backslash or a control byte.
        if (length == 1) {
            if (c == '\\')
                out += "\\\\";
            else if (c == '"')
                out += "\\\"";
            else if (c == '\n')
                out += "\\n";
            else if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F)
                out += kReplacement;
            else
                out += c;
        } else {
            out.append(raw.substr(at, length));
        }
        at += length;
    }
    return out;
}

// Family "kordax_exporter_rounds" as a Counter gives samples named "kordax_exporter_rounds_total".
// OpenMetrics names the family without the suffix; the older format names it with the suffix, and
// it writes an Info as a gauge.
void MetricsText::Family(std::string_view name, Kind kind, std::string_view help, std::string_view unit) {
    const bool open = m_format == ExpositionFormat::OpenMetrics;
    std::string family(name);
    m_sampleName = family;
    const char* type = "gauge";
    if (kind == Kind::Counter) {
        m_sampleName += "_total";
        type = "counter";
    } else if (kind == Kind::Info) {
        m_sampleName += "_info";
        type = open ? "info" : "gauge";
    }
    // The older format names a family after its samples.
    if (!open)
        family = m_sampleName;
    m_text += "# HELP " + family + " " + EscapedHelp(help) + "\n";
    m_text += "# TYPE " + family + " " + type + "\n";
    if (open && !unit.empty())
        m_text += "# UNIT " + family + " " + std::string(unit) + "\n";
}

void MetricsText::Sample(const MetricLabels& labels, double value) {
    // Label names are appended as they are given; only their values are escaped.
    m_text += m_sampleName;
    if (!labels.empty()) {
        m_text += '{';
        for (size_t i = 0; i < labels.size(); ++i) {
            if (i)
                m_text += ',';
            m_text.append(labels[i].first);
            m_text += "=\"" + EscapedLabelValue(labels[i].second) + '"';
        }
        m_text += '}';
    }
    m_text += ' ' + NumberText(value) + '\n';
}

std::string MetricsText::Finish() {
    if (m_format == ExpositionFormat::OpenMetrics)
        m_text += "# EOF\n";
    // The text is moved out, so Finish ends this body.
    return std::move(m_text);
}
