// The exporter's text with names and lists from a peer: whatever bytes a game
// answer or a list file holds, every scrape body is valid UTF-8, each sample
// stays on its own line, and each label value ends at its closing quote.
#include "exporter/Exposition.h"
#include "exporter/Measurement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
bool ValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<uint8_t>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (size_t i = 1; i < length; ++i)
            if ((static_cast<uint8_t>(text[at + i]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

// Every line is a comment or NAME{LABELS} VALUE with each label value closed.
void CheckLines(const std::string& body) {
    if (!ValidUtf8(body))
        std::abort();
    size_t start = 0;
    while (start < body.size()) {
        const size_t end = body.find('\n', start);
        if (end == std::string::npos)
            std::abort();  // every line ends with a line feed
        const std::string_view line(body.data() + start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        bool quoted = false;
        size_t closing = std::string_view::npos;
        for (size_t i = 0; i < line.size(); ++i) {
            if (quoted && line[i] == '\\')
                ++i;
            else if (line[i] == '"')
                quoted = !quoted;
            else if (!quoted && line[i] == '}')
                closing = i;
        }
        if (quoted || (line.find('{') != std::string_view::npos && closing == std::string_view::npos))
            std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    RoundFigures round;
    round.servers.resize(1);
    round.servers[0].list = input.substr(0, cut);
    round.servers[0].target.address = "10.0.0.5:3568";
    ServerFigures figures;
    figures.answered = true;
    figures.playersRead = true;
    figures.name = cut == std::string::npos ? input : input.substr(cut + 1);
    figures.version = figures.name.substr(0, 8);
    figures.type = "CTF";
    figures.dedicated = "yes";
    round.figures = {figures};
    for (const ExpositionFormat format : {ExpositionFormat::OpenMetrics, ExpositionFormat::Prometheus}) {
        CheckLines(MetricsOfRound(round, format));
        CheckLines(MetricsOfProbe(round.servers[0].list, figures, true, 0.5, format));
    }
    return 0;
}
