#pragma once

#include "icmp/RouteTrace.h"
#include "icmp/TraceReport.h"
#include "util/LifeToken.h"

#include <QDialog>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class WaitCursor;

// The trace window: follows the route to one server hop by hop, a row per
// hop marked green, yellow or red against the trace thresholds. The main
// window creates it for a server's address, runs it modally and destroys it.
// The run starts when the window is first shown; Refresh starts another.
// With Repeat on, the trace runs in cycles until it is stopped: the rows
// then hold each hop's figures over every cycle, with two more columns,
// Jitter and History.
//
// A run goes on a thread of its own (the host's address, the echo requests,
// the hops' names) and hands each hop to the window's event loop, which keeps
// answering meanwhile. A stop takes effect once the hop under way has been
// measured; destroying the window during a run stops it and waits for that.
class TfrmTrace : public QDialog {
    Q_OBJECT

public:
    // The image index of a row (1 green, 2 yellow, 3 red; none on the last
    // row) is kept in this role of its first column.
    static constexpr int kImageRole = Qt::UserRole;
    // The History cell's cycles, oldest first (QVariantList of int: the
    // cycle's highest response time in ms, -1 when all was lost, -2 for none).
    static constexpr int kHistoryRole = Qt::UserRole + 1;

    TfrmTrace(QWidget* owner, const std::string& host);
    ~TfrmTrace() override;

    // Clears the list and starts a trace of the route to m_sHost (a single or
    // a repeating one, as Repeat stands) on the run's thread, and returns.
    // m_bRunning holds until the run's end has reached the window: its last
    // row, or its failure in the error box. Does nothing while a run goes on.
    void RunTrace();
    // The clipboard text of the report as it stands: the rows, or after a
    // repeating run the per-hop report.
    std::string ReportText() const;
    // Writes the window's client area, as shown, to a JPEG file.
    void SavePicture(const QString& path);

    // What the dialog came to.
    const std::string& Host() const { return m_sHost; }
    bool Running() const { return m_bRunning; }
    bool RepeatRun() const { return m_bRepeatRun; }
    int32_t Cycle() const { return m_nCycle; }
    const std::vector<RepeatedHop>& RepeatHops() const { return m_vRepeatHops; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Sees the window's key presses before its controls do.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string m_sHost;
    bool m_bRunning = false;
    bool m_bRepeatRun = false;               // the run under way, or the last one, repeats
    int32_t m_nCycle = 0;                    // the repeating run's cycle; 0 for a single trace
    std::vector<RepeatedHop> m_vRepeatHops;  // the repeating run's hops, TTL 1 onward

    // Tests find the controls by their members' names (Find<QPushButton>(dialog, "m_pcmdOk")).
    QToolBar* m_pToolBar = nullptr;
    QAction* m_ptbRefresh = nullptr;
    QAction* m_ptbRepeat = nullptr;  // checkable
    QAction* m_ptbCopy = nullptr;
    QAction* m_ptbSave = nullptr;
    QAction* m_ptbExit = nullptr;
    QLabel* m_ppnlRoute = nullptr;
    QTreeWidget* m_plvTrace = nullptr;

    class View;
    class Relay;
    struct Link;

    void FormActivate();
    void FormKeyDown(int key);
    void m_ptbRefreshClick();
    void m_ptbRepeatToggled(bool on);
    void m_ptbExitClick();
    void m_ptbCopyClick();
    void m_ptbSaveClick();

    // Appends a row (image 0 for none) and scrolls to it.
    QTreeWidgetItem* AddRow(const TraceRowText& cells, int image);
    // The route panel: the route text, and while a trace repeats its cycle.
    void SetRouteText(const std::string& text);
    // The run's end, handed over by its thread after everything it showed:
    // the last row, or the failure in the error box; then the next run when
    // one was asked for (Repeat turned on during a single trace stops it and
    // starts a repeating one).
    void RunEnded(bool cancelled, std::exception_ptr failure);
    // The list's columns: the repeating trace's two more, or not.
    void ShowColumns(bool repeat);
    // A repeating trace's hop: its row shows the figures over every cycle.
    void ShowRepeatedHop(const RepeatedHop& hop, const TraceSettings& settings);
    // Close, Escape or the title bar during a run: the run ends after its hop,
    // and the route panel says so at once.
    void RequestStop();
    // A stop was asked during the run under way (or the last one).
    bool StopAsked() const;
    int TraceColumnWidth(int column) const;
    // A repeat of Escape or Ctrl+R held down. A stop key acts once per press:
    // its repeats would otherwise turn Repeat on again, or close the window
    // once the run has stopped, its figures with it.
    bool IsHeldStopKey(const QKeyEvent& key) const;
    std::string m_sRouteText;
    int m_nReleasedKey = 0;     // the key released last in the window,
    quint64 m_nReleasedAt = 0;  // and the time stamp of its release

    bool m_bActivated = false;
    bool m_bRestart = false;  // another run follows the one under way

    LifeToken m_life;                       // ended first thing in the destructor
    std::shared_ptr<Link> m_pLink;          // shared with the run's thread and its hand-overs
    std::thread m_worker;                   // the run's thread, joined once its end has been handed over
    std::unique_ptr<View> m_pView;          // the run's rows
    std::unique_ptr<WaitCursor> m_pCursor;  // the busy cursor while a run goes on
};
