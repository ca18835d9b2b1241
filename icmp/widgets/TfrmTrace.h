#pragma once

#include "icmp/TraceReport.h"

#include <QDialog>
#include <string>

class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The trace window: follows the route to one server hop by hop, a row per
// hop marked green, yellow or red against the trace thresholds. The main
// window creates it for a server's address, runs it modally and destroys it.
// The run starts when the window is first shown; Refresh starts another.
class TfrmTrace : public QDialog {
    Q_OBJECT

public:
    // The image index of a row (1 green, 2 yellow, 3 red; none on the last
    // row) is kept in this role of its first column.
    static constexpr int kImageRole = Qt::UserRole;

    TfrmTrace(QWidget* owner, const std::string& host);
    ~TfrmTrace() override;

    // Clears the list and traces the route to m_sHost; failures propagate.
    void RunTrace();
    // The clipboard text of the report as it stands.
    std::string ReportText() const;
    // Writes the window's client area, as shown, to a JPEG file.
    void SavePicture(const QString& path);

    std::string m_sHost;
    bool m_bRunning = false;
    bool m_bCancel = false;

    QToolBar* m_pToolBar = nullptr;
    QAction* m_ptbRefresh = nullptr;
    QAction* m_ptbCopy = nullptr;
    QAction* m_ptbSave = nullptr;
    QAction* m_ptbExit = nullptr;
    QLabel* m_ppnlRoute = nullptr;
    QTreeWidget* m_plvTrace = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Sees the window's key presses before its controls do.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class View;

    void FormActivate();
    void FormKeyDown(int key);
    void m_ptbRefreshClick();
    void m_ptbExitClick();
    void m_ptbCopyClick();
    void m_ptbSaveClick();

    // Appends a row (image 0 for none), shows it and repaints it.
    QTreeWidgetItem* AddRow(const TraceRowText& cells, int image);
    void SetRouteText(const std::string& text);
    // Close, Escape or the title bar during a run: the run ends after its hop,
    // and the route panel says so at once.
    void RequestStop();
    int TraceColumnWidth(int column) const;
    std::string m_sRouteText;

    bool m_bActivated = false;
};
