#pragma once

#include "NamedChild.h"
#include "RefusedPort.h"
#include "TempAppDir.h"
#include "app/TfrmMain.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "config/IConfig.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TfrmConfig;
class TfrmAddServer;

// Answers the modal windows a test expects, in the order given, from inside
// their own message loops. A modal window nobody expected is closed at once
// and recorded; one that an answer left open is closed after the watchdog's
// time, so no test can hang on a box. A window that comes back on top when a
// box it opened has closed is the same window, not a new one.
class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget* modal)>;

    ModalAnswerer();

    void Expect(Answer answer) { m_answers.push_back(std::move(answer)); }
    // What each modal window showed: a message box's or input box's text, else its class name.
    const std::vector<std::string>& Seen() const { return m_seen; }
    const std::vector<std::string>& Problems() const { return m_problems; }
    size_t Unanswered() const { return m_answers.size(); }
    void ClearSeen() { m_seen.clear(); }

    // Common answers.
    static Answer Press(QMessageBox::StandardButton button);
    static Answer EnterText(const std::string& text);  // an input box, then OK
    static Answer Cancel();                            // any dialog, as Escape would
    static Answer FinishIntro();                       // runs the countdown out, then Ok
    static Answer ConfirmOptions(std::function<void(TfrmConfig&)> edit = {});
    static Answer CancelOptions();
    static Answer AddServer(std::function<void(TfrmAddServer&)> fill);

private:
    void Poll();
    static void ForceClose(QWidget* modal);

    QTimer m_timer;
    std::deque<Answer> m_answers;
    QPointer<QWidget> m_current;
    std::vector<QPointer<QWidget>> m_answered;
    QElapsedTimer m_currentSince;
    std::vector<std::string> m_seen;
    std::vector<std::string> m_problems;
};

// A server of a list file written for a test.
struct TestServer {
    std::string ip;
    std::string port;
    std::string gameName;
    std::string players;
};

struct TestList {
    std::string name;
    std::vector<TestServer> servers;
};

// KordaxServers.cfg as the program writes it, for these lists.
std::string ListFileText(const std::vector<TestList>& lists);

// Waits for a condition while the event loop runs; false after timeoutMs.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// The server rows as the window shows them, read and worked through the
// view and its model as a user would (the rows the filter hides are not there).
struct ShownRows {
    explicit ShownRows(const QWidget& window)
        : view(Find<QTreeView>(window, "m_plvServers")), model(*view.model()) {}
    int Count() const { return model.rowCount(); }
    QModelIndex Index(int row, int column = 0) const { return model.index(row, column); }
    QString Text(int row, int column) const { return Index(row, column).data().toString(); }
    QString Header(int column) const { return model.headerData(column, Qt::Horizontal).toString(); }
    ServerItem* Entry(int row) const { return static_cast<ServerTableModel&>(model).EntryAt(Index(row)); }
    Qt::CheckState Check(int row) const { return Qt::CheckState(Index(row).data(Qt::CheckStateRole).toInt()); }
    void SetCheck(int row, Qt::CheckState state) { model.setData(Index(row), state, Qt::CheckStateRole); }
    void Select(int row) { view.setCurrentIndex(Index(row)); }
    bool IsSelected(int row) const { return view.selectionModel()->isRowSelected(row, QModelIndex()); }
    bool AnySelected() const { return view.selectionModel()->hasSelection(); }
    int Current() const { return view.currentIndex().isValid() ? view.currentIndex().row() : -1; }
    QTreeView& view;
    QAbstractItemModel& model;
};

// The main window over a temporary application directory. The tests ping
// servers, so where no ICMP socket can be had they skip themselves.
class TfrmMainTest : public ::testing::Test {
protected:
    TfrmMainTest();
    void SetUp() override;
    void TearDown() override;

    // The shipped settings, with the game folder set to the test directory and
    // the update address at a port that refuses connections.
    void Set(const std::string& key, const std::string& value);
    void Remove(const std::string& key);
    void WriteSettings();
    void WriteLists(const std::vector<TestList>& lists);

    // Writes the settings, creates the window, shows it and waits for its first
    // activation (or, after an aborted start, for it to close).
    TfrmMain& Start();
    // Closes the window as the user would and destroys it.
    void CloseAndDestroy();

    std::string Settings() const { return m_dir.Read("KordaxVuraza.cfg"); }
    std::string SettingValue(const std::string& key) const;
    // Texts of column c for every row, top to bottom.
    std::vector<std::string> Column(int c) const;
    std::vector<std::string> Captions() const { return Column(0); }
    // One pass of the two-second refresh now, as its timer makes it.
    void RefreshNow();

    TempAppDir m_dir;
    // The start-up update check must not reach whatever listens at the shipped address.
    RefusedPort m_noUpdateSite;
    ModalAnswerer m_modals;
    std::vector<IConfig::Entry> m_settings;
    std::unique_ptr<TfrmMain> m_window;
};
