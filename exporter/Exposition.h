#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Metrics as Prometheus reads them: the OpenMetrics text format, or the
// older Prometheus text format (0.0.4) for a scraper that asks for it.
// Everything that comes from a peer (a server's name, its version) goes in
// as a label value, escaped here: a backslash, a quote and a line break get
// their escapes, other control characters and bytes that are no valid UTF-8
// become U+FFFD, so no answer can break a line or the format.
enum class ExpositionFormat { OpenMetrics, Prometheus };

// The format a scraper asks for in its Accept header: OpenMetrics when it
// names application/openmetrics-text, the older text format otherwise.
ExpositionFormat FormatAskedFor(std::string_view accept);
// The Content-Type of a body in that format.
const char* ContentTypeOf(ExpositionFormat format);

// A label value in the format's escapes.
std::string EscapedLabelValue(std::string_view raw);

using MetricLabels = std::vector<std::pair<std::string_view, std::string_view>>;

// Writes one body: families in order, each with its samples.
class MetricsText {
public:
    enum class Kind { Gauge, Counter, Info };

    explicit MetricsText(ExpositionFormat format) : m_format(format) {}

    // A family: its name as a gauge's samples are named (a counter's samples
    // add "_total", an info's "_info"), its kind and its help; unit, when
    // given, is the suffix of the name ("seconds"), which OpenMetrics states.
    void Family(std::string_view name, Kind kind, std::string_view help, std::string_view unit = {});
    // A sample of the family last begun.
    void Sample(const MetricLabels& labels, double value);
    // The body, ended as the format ends it.
    std::string Finish();

private:
    ExpositionFormat m_format;
    std::string m_text;
    std::string m_sampleName;
};
