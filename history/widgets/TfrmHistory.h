#pragma once

#include "history/HistorySample.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class BackgroundTask;
class HistoryChart;
class QLabel;
class QPushButton;
class QTimer;

// One server's history in a window of its own: the chart over the last ten
// minutes, the last hour or everything kept (the history file's samples
// too), the figures of the range below it, and exports to CSV and PNG. The
// window follows new samples every two seconds while it shows a recent range.
// The server's name is a peer's text: it is shown without its control
// characters (WithoutControls).
class TfrmHistory : public QDialog {
    Q_OBJECT

public:
    enum class Range { TenMinutes, Hour, All };

    struct Source {
        std::function<int64_t()> nowMs;
        // The samples kept in memory at or after fromMs.
        std::function<std::vector<HistorySample>(int64_t fromMs)> recent;
        // Everything kept, handed to take one sample at a time in time order:
        // the file's samples and then those of memory (all of recent, taken
        // on the window's thread) that are newer. Runs off the window's
        // thread; the window never holds the samples, only the chart's
        // columns of them.
        std::function<void(const std::vector<HistorySample>& memory,
                           const std::function<void(const HistorySample&)>& take)>
            all;
    };

    // name is the server's own ("Arena"), empty when it has told none.
    TfrmHistory(QWidget* owner, const std::string& name, const std::string& address, Source source);
    ~TfrmHistory() override;

    void ShowRange(Range range);
    Range CurrentRange() const { return m_range; }
    // Writes what the chart shows; failures raise a KordaxError with the text
    // to show. Every sample of the range: for All the history file is read
    // again a frame at a time, so the Export button runs it off the window's
    // thread.
    void ExportCsv(const std::string& path) const;
    // The picture: a caption line over the chart (ExportCaption), in the
    // chart's own colours.
    void ExportPng(const std::string& path);
    // "Arena (10.0.0.1:27960) - last hour, 2026-12-14 14:00 to 15:00".
    QString ExportCaption() const;
    // Where the Export buttons' dialog starts: the user's Pictures folder for
    // the PNG, Documents for the CSV, the home folder where that folder does
    // not exist; the file named after the server and the day shown
    // ("Arena 2026-12-14.png"), fit for a file name (FileNameOf).
    QString ExportPath(bool csv) const;

    HistoryChart* m_pChart = nullptr;
    QPushButton* m_pcmdTenMinutes = nullptr;
    QPushButton* m_pcmdHour = nullptr;
    QPushButton* m_pcmdAll = nullptr;
    QPushButton* m_pcmdCsv = nullptr;
    QPushButton* m_pcmdPng = nullptr;
    QPushButton* m_pcmdClose = nullptr;
    QLabel* m_plblFigures = nullptr;

private:
    void Refresh();
    void ShowSamples(std::vector<HistorySample> samples, int64_t fromMs, int64_t toMs);
    // Every sample of All written as CSV; on any thread.
    static void WriteAllCsv(const Source& source, const std::vector<HistorySample>& memory, const std::string& path);
    void AskAndExport(bool csv);

    Source m_source;
    QString m_sName;   // the server's name, or its address
    QString m_sTitle;  // the name and the address
    Range m_range = Range::TenMinutes;
    QTimer* m_pTimer = nullptr;
    BackgroundTask* m_pLoad = nullptr;
};
