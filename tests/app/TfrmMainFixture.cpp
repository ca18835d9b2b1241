/*
 * Implements the main window's test fixture. A ModalAnswerer's 10 ms timer polls for the active
 * modal widget and hands each new one the next queued answer, built by the static helpers for
 * message boxes, input boxes and the program's dialogs. The fixture keeps settings as entries in
 * memory and writes them, with a server list file, into a temporary directory. Set and Remove
 * therefore reach the written file only if they come before Start, which calls WriteSettings.
 * TearDown destroys the window first, then reports modal problems and unused answers.
 */
#include "NamedChild.h"
#include "TfrmMainFixture.h"

#include "app/TfrmIntro.h"
#include "config/widgets/TfrmConfig.h"
#include "icmp/RawSockets.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerRows.h"
#include "serverlists/ServerLists.h"
#include "serverlists/widgets/TfrmAddServer.h"
#include "util/widgets/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {
// How long a modal window that already had its answer may stay on top before Poll records it and
// force-closes it.
constexpr int kWatchdogMs = 8000;

std::string Describe(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        return FromQString(box->text());
    if (auto* input = qobject_cast<QInputDialog*>(modal))
        return FromQString(input->labelText());
    return modal->metaObject()->className();
}
}  // namespace

ModalAnswerer::ModalAnswerer() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
}

// A message box is closed through its escape button, or else its first button, so its own click
// handling runs; other dialogs get done(Rejected), and plain widgets are closed.
void ModalAnswerer::ForceClose(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // The button that Escape would press, or any.
        QAbstractButton* button = box->escapeButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button) {
            button->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);  // past any reject() that refuses to close
    else
        modal->close();
}

void ModalAnswerer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // Same window as the last poll: only the watchdog runs, timed from when it came on top.
    // Answering it again would use up the next queued answer.
    if (modal == m_current) {
        if (m_currentSince.elapsed() > kWatchdogMs) {
            m_problems.push_back("still open after its answer: " + Describe(modal));
            ForceClose(modal);
        }
        return;
    }
    m_current = modal;
    m_currentSince.start();
    // A modal window may open another before a poll has seen it (a dialog
    // that starts its work as soon as it shows): the windows below come first.
    std::vector<QWidget*> unseen;
    // Walks from the top window down through modal parent windows, putting unanswered ones first,
    // so the outermost gets the earliest answer. A window that returns on top after its child box
    // closes is already in m_answered and is skipped. Only the timer restarts for it.
    for (QWidget* w = modal; w && w->isModal(); w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (std::find(m_answered.begin(), m_answered.end(), w) == m_answered.end())
            unseen.insert(unseen.begin(), w);
    for (QWidget* w : unseen) {
        m_answered.emplace_back(w);
        m_seen.push_back(Describe(w));
        // With no answer queued, the window is recorded and closed, and Poll stops. Windows above
        // it are not marked answered, so later polls handle them.
        if (m_answers.empty()) {
            m_problems.push_back("unexpected: " + Describe(w));
            ForceClose(w);
            return;
        }
        // Taken off the queue before it runs: an answer's click can start another modal loop, in
        // which the timer calls Poll again, and that call must see the next answer.
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer(w);
    }
}

// A failed ASSERT only leaves the lambda and records the failure. The box stays open until the
// watchdog closes it.
ModalAnswerer::Answer ModalAnswerer::Press(QMessageBox::StandardButton button) {
    return [button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        ASSERT_NE(box->button(button), nullptr);
        box->button(button)->click();
    };
}

ModalAnswerer::Answer ModalAnswerer::EnterText(const std::string& text) {
    return [text](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr) << modal->metaObject()->className();
        input->setTextValue(ToQString(text));
        input->accept();
    };
}

ModalAnswerer::Answer ModalAnswerer::Cancel() {
    return [](QWidget* modal) { ForceClose(modal); };
}

// Drives the intro's timer slot directly, at most 200 ticks, instead of waiting in real time. If
// Ok is still disabled, click() does nothing and the watchdog closes the window.
ModalAnswerer::Answer ModalAnswerer::FinishIntro() {
    return [](QWidget* modal) {
        auto* intro = qobject_cast<TfrmIntro*>(modal);
        ASSERT_NE(intro, nullptr) << modal->metaObject()->className();
        for (int tick = 0; tick < 200 && !intro->m_pcmdOk->isEnabled(); ++tick)
            intro->m_pTimerTimer();
        intro->m_pcmdOk->click();
    };
}

ModalAnswerer::Answer ModalAnswerer::ConfirmOptions(std::function<void(TfrmConfig&)> edit) {
    return [edit](QWidget* modal) {
        auto* options = qobject_cast<TfrmConfig*>(modal);
        ASSERT_NE(options, nullptr) << modal->metaObject()->className();
        if (edit)
            edit(*options);
        Child<QPushButton>(*options, "m_pcmdOk")->click();
    };
}

ModalAnswerer::Answer ModalAnswerer::CancelOptions() {
    return [](QWidget* modal) {
        auto* options = qobject_cast<TfrmConfig*>(modal);
        ASSERT_NE(options, nullptr) << modal->metaObject()->className();
        Child<QPushButton>(*options, "m_pcmdCancel")->click();
    };
}

// Closing the dialog is left to fill. A dialog left open is recorded and closed by the watchdog.
ModalAnswerer::Answer ModalAnswerer::AddServer(std::function<void(TfrmAddServer&)> fill) {
    return [fill](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmAddServer*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        fill(*dialog);
    };
}

// Builds a model with no engines and serializes it, so the file has the program's own format.
// Servers get rids counting 1, 2, 3, and so on, before the rid in their data is set back to 0.
std::string ListFileText(const std::vector<TestList>& lists) {
    MemoryListSelector selector;
    ServerRows view;
    ServerLists model(&selector, &view, nullptr, ServerLists::Engines::None);
    for (const TestList& wanted : lists) {
        ServerList* list = model.AddList(wanted.name);
        int rid = 0;
        for (const TestServer& server : wanted.servers) {
            ServerItem* item = list->FindOrAddByRid(++rid, false);
            item->Edit([&](ServerData& d) { d.m_nRid = 0; });
            item->SetAddress(server.ip, server.port);
            item->SetGameName(server.gameName);
            item->Edit([&](ServerData& d) { d.m_sPlayers = server.players; });
        }
    }
    return model.Serialize();
}

// QTest::qWaitFor keeps processing events between checks and returns true as soon as the condition
// holds.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

TfrmMainTest::TfrmMainTest() {
    // The shipped settings are read from the source tree. Game folder and update address are then
    // moved away from it.
    std::ifstream shipped(KORDAX_SOURCE_DIR "/config/KordaxVuraza.cfg", std::ios::binary);
    std::ostringstream text;
    text << shipped.rdbuf();
    m_settings = IConfig::Parse(text.str());
    Set("KordaxFolder", m_dir.Path() + "game");
    Set("UpdateURL", m_noUpdateSite.Url("update/"));
}

void TfrmMainTest::SetUp() {
    if (!IcmpSocketsAllowed())
        GTEST_SKIP() << "needs an ICMP socket (ping_group_range or cap_net_raw): the window pings servers";
}

// Destroying the window first lets problems raised while it goes down be counted. front() in the
// message is read only on failure, when the list is non-empty.
void TfrmMainTest::TearDown() {
    m_window.reset();
    EXPECT_TRUE(m_modals.Problems().empty()) << m_modals.Problems().front();
    EXPECT_EQ(m_modals.Unanswered(), 0u) << "an expected modal window never appeared";
}

// Replaces the first entry with this key in place, keeping the order, or else appends a new entry.
void TfrmMainTest::Set(const std::string& key, const std::string& value) {
    for (auto& entry : m_settings)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    m_settings.emplace_back(key, value);
}

void TfrmMainTest::Remove(const std::string& key) {
    std::erase_if(m_settings, [&](const IConfig::Entry& entry) { return entry.first == key; });
}

void TfrmMainTest::WriteSettings() {
    m_dir.Write("KordaxVuraza.cfg", IConfig::Serialize(m_settings));
    IConfig::ReleaseInstance();
}

void TfrmMainTest::WriteLists(const std::vector<TestList>& lists) {
    m_dir.Write("KordaxServers.cfg", ListFileText(lists));
}

// A start that closes the window also ends the wait. A failed wait adds a failure but still
// returns the window.
TfrmMain& TfrmMainTest::Start() {
    WriteSettings();
    m_window = std::make_unique<TfrmMain>();
    TfrmMain* window = m_window.get();
    window->show();
    EXPECT_TRUE(WaitFor([window] { return window->Activated() || !window->isVisible(); }))
        << "the window was never activated";
    return *window;
}

void TfrmMainTest::CloseAndDestroy() {
    if (m_window && m_window->isVisible())
        m_window->close();
    m_window.reset();
}

// Parses the written file rather than m_settings, so it reads what the program saved. The first
// match wins.
std::string TfrmMainTest::SettingValue(const std::string& key) const {
    for (const auto& [name, value] : IConfig::Parse(Settings()))
        if (name == key)
            return value;
    return "<missing>";
}

std::vector<std::string> TfrmMainTest::Column(int c) const {
    std::vector<std::string> texts;
    // Reads the view's model, so rows hidden by the filter are left out.
    const QAbstractItemModel& rows = *Find<QTreeView>(*m_window, "m_plvServers").model();
    for (int i = 0; i < rows.rowCount(); ++i)
        texts.push_back(FromQString(rows.index(i, c).data().toString()));
    return texts;
}

// Emits the signal through the meta-object, so connected slots run without waiting for the
// interval.
void TfrmMainTest::RefreshNow() {
    // The timer's own signal, as its time-out sends it.
    QMetaObject::invokeMethod(&Find<QTimer>(*m_window, "m_pTimerRefresh"), "timeout");
}
