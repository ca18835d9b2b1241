/*
 * Tests the add-server dialog through its real Qt widgets, which are found by object name. SetUp
 * writes a settings file into a temporary app directory, and each test then opens the dialog,
 * drives it by mouse, keyboard or setText, and checks focus, enabled state, palette colours, the
 * message boxes raised and the request returned. An ErrorBoxWatcher, created with the fixture,
 * polls for modal message boxes, records the last one and presses its OK, so validation and
 * settings handlers run to their end instead of blocking. After a cancel or a refused OK,
 * Request() is expected to be empty; it is filled only after an accepted modal run.
 */
#include "../app/NamedChild.h"
#include "config/IConfig.h"
#include "serverlists/widgets/TfrmAddServer.h"
#include "tests/TempAppDir.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// The text colours the dialog's palettes are compared against: black for an edit or caption shown
// active, grey for one shown inactive.
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);

// Watches for modal error boxes, records the last one and presses its OK, so
// handlers that show a box run to their end and a stray box never blocks a test.
class ErrorBoxWatcher {
public:
    // A QTimer fires only while an event loop runs, so a box is seen from inside whatever loop
    // keeps it open; 5 ms keeps the wait per box short.
    ErrorBoxWatcher() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    // Called before the action whose boxes a test counts; without it, count keeps adding up across
    // actions.
    void Reset() {
        count = 0;
        text.clear();
        icon = QMessageBox::NoIcon;
        buttons = 0;
    }

    // Boxes seen since the last Reset; text, icon and buttons describe only the last of them.
    int count = 0;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The number of buttons on the last box, e.g. 1 for a box with OK alone.
    int buttons = 0;

private:
    // qobject_cast gives null for a modal widget that is not a message box, so a dialog running
    // under exec() is left open.
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++count;
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        // Pressing OK closes the box, so the call that showed it returns and the handler's
        // remaining steps run.
        box->button(QMessageBox::Ok)->click();
    }

    // Owned by the watcher, so the timer and its this-capturing connection stop when the watcher
    // is destroyed.
    QTimer m_timer;
};

// Produces settings-file text with IConfig's own serializer, so tests state entries instead of
// file syntax.
std::string Config(const std::vector<IConfig::Entry>& entries) {
    return IConfig::Serialize(entries);
}

class AddServerDialogTest : public ::testing::Test {
protected:
    // Every test starts with DefaultVexaPort 27888, which the port edit shows on opening; the
    // settings-failure test writes its own TempAppDir instead.
    void SetUp() override { m_dir.Write("KordaxVuraza.cfg", Config({{"DefaultVexaPort", "27888"}})); }

    // A dialog shown and active, as the Add command leaves it.
    std::unique_ptr<TfrmAddServer> ShowDialog() {
        auto dialog = std::make_unique<TfrmAddServer>();
        dialog->show();
        // On a real display the window must be mapped before it can take the focus.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // activateWindow only asks the window system; setActiveWindow also sets Qt's own active
        // window, so focus and Alt shortcuts reach the dialog.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog.get());
        // The focus and shortcut checks that follow depend on the dialog being active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // Checks the widget's own palette, not its enabled state, so an enabled edit can still be
    // shown inactive: Button-coloured background and grey text.
    static void ExpectEditLook(QLineEdit* edit, bool active) {
        EXPECT_EQ(edit->palette().color(QPalette::Base),
                  QApplication::palette().color(active ? QPalette::Base : QPalette::Button));
        EXPECT_EQ(edit->palette().color(QPalette::Text), active ? kBlack : kGrey);
    }

    // The temporary app directory the dialog reads KordaxVuraza.cfg from for the whole test.
    TempAppDir m_dir;
    ErrorBoxWatcher m_boxes;  // made before any dialog, so no box can block
};
}  // namespace

TEST_F(AddServerDialogTest, OpensInHostModeWithTheDefaultPort) {
    auto dialog = ShowDialog();
    EXPECT_EQ(m_boxes.count, 0);
    EXPECT_EQ(dialog->windowTitle(), "Add Server");
    // A fixed 419x101 client size; equal minimum and maximum sizes mean the dialog cannot be
    // resized.
    EXPECT_EQ(dialog->size(), QSize(419, 101));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtPort")->text(), "27888");
    EXPECT_TRUE(Child<QRadioButton>(*dialog, "m_poptIP")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(*dialog, "m_poptVexaKey")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(*dialog, "m_ptxtIP"));
    // No OK has been pressed, so there is no request yet.
    EXPECT_FALSE(dialog->Request());

    EXPECT_EQ(Child<QLabel>(*dialog, "m_ppnlIP")->text(), " IP / Url - Port:");
    EXPECT_EQ(Child<QLabel>(*dialog, "m_ppnlVexaKey")->text(), " Vexa Key:");
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtIP")->toolTip(), "IP / Url");
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtPort")->toolTip(), "Port");
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtVexaKey")->toolTip(), "Server Identifier");
    EXPECT_EQ(Child<QPushButton>(*dialog, "m_pcmdOk")->text(), "&Ok");
    EXPECT_EQ(Child<QPushButton>(*dialog, "m_pcmdCancel")->text(), "&Cancel");
    // Exact edit widths in pixels, checked alongside the caption fit below.
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtIP")->width(), 245);
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtPort")->width(), 49);
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtVexaKey")->width(), 301);
    // Every control inside the client area, and the panel captions whole.
    for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(dialog->rect().contains(w->geometry())) << w->metaObject()->className();
    for (QLabel* panel : {Child<QLabel>(*dialog, "m_ppnlIP"), Child<QLabel>(*dialog, "m_ppnlVexaKey")}) {
        const QFontMetrics metrics(panel->font());
        const int indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;  // a framed label's own margin
        // Worked example: a 100-pixel caption in a font whose 'x' is 7 pixels wide gets indent 3
        // (integer division), so the label's contents must be at least 103 pixels wide.
        EXPECT_LE(metrics.horizontalAdvance(panel->text()) + indent, panel->contentsRect().width())
            << panel->text().toStdString();
    }
}

TEST_F(AddServerDialogTest, ModeSwitchMovesEnabledStateAndColours) {
    auto dialog = ShowDialog();
    // Ending on host mode again shows that switching back restores the first state, not just that
    // one switch works.
    for (bool keyMode : {false, true, false}) {
        SCOPED_TRACE(keyMode ? "key mode" : "host mode");
        // A real mouse click, so the radio buttons' toggled handling runs just as it does for a
        // user.
        QTest::mouseClick(keyMode ? Child<QRadioButton>(*dialog, "m_poptVexaKey") : Child<QRadioButton>(*dialog, "m_poptIP"), Qt::LeftButton);
        EXPECT_EQ(Child<QRadioButton>(*dialog, "m_poptVexaKey")->isChecked(), keyMode);
        EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtIP")->isEnabled(), !keyMode);
        EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtPort")->isEnabled(), !keyMode);
        EXPECT_EQ(Child<QLabel>(*dialog, "m_ppnlIP")->isEnabled(), !keyMode);
        EXPECT_TRUE(Child<QLineEdit>(*dialog, "m_ptxtVexaKey")->isEnabled());
        EXPECT_TRUE(Child<QLabel>(*dialog, "m_ppnlVexaKey")->isEnabled());
        // The key edit only looks inactive; a key can be typed in either mode.
        EXPECT_FALSE(Child<QLineEdit>(*dialog, "m_ptxtVexaKey")->isReadOnly());
        ExpectEditLook(Child<QLineEdit>(*dialog, "m_ptxtIP"), !keyMode);
        ExpectEditLook(Child<QLineEdit>(*dialog, "m_ptxtPort"), !keyMode);
        ExpectEditLook(Child<QLineEdit>(*dialog, "m_ptxtVexaKey"), keyMode);
        EXPECT_EQ(Child<QLabel>(*dialog, "m_ppnlIP")->palette().color(QPalette::WindowText), keyMode ? kGrey : kBlack);
        EXPECT_EQ(Child<QLabel>(*dialog, "m_ppnlVexaKey")->palette().color(QPalette::WindowText), keyMode ? kBlack : kGrey);
    }
    // The keyboard reaches both modes through the radio buttons' shortcuts
    // (a shortcut clicks after a short animation, hence the wait).
    QTest::keyClick(dialog.get(), Qt::Key_V, Qt::AltModifier);
    // qWaitFor keeps the event loop running until the check holds or 2 s pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Child<QRadioButton>(*dialog, "m_poptVexaKey")->isChecked(); }, 2000));
    EXPECT_FALSE(Child<QLineEdit>(*dialog, "m_ptxtIP")->isEnabled());
    QTest::keyClick(dialog.get(), Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Child<QRadioButton>(*dialog, "m_poptIP")->isChecked(); }, 2000));
    EXPECT_TRUE(Child<QLineEdit>(*dialog, "m_ptxtIP")->isEnabled());
    // Also with the focus in each of its fields: no edit keeps these keys for itself.
    for (const char* field : {"m_ptxtIP", "m_ptxtPort", "m_ptxtVexaKey"}) {
        SCOPED_TRACE(field);
        Child<QLineEdit>(*dialog, field)->setFocus();
        QTest::keyClick(Child<QLineEdit>(*dialog, field), Qt::Key_V, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Child<QRadioButton>(*dialog, "m_poptVexaKey")->isChecked(); }, 2000));
        // The host edits are disabled in key mode, so the key edit is the one field certain to
        // take focus for Alt+I.
        Child<QLineEdit>(*dialog, "m_ptxtVexaKey")->setFocus();
        QTest::keyClick(Child<QLineEdit>(*dialog, "m_ptxtVexaKey"), Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Child<QRadioButton>(*dialog, "m_poptIP")->isChecked(); }, 2000));
    }
}

TEST_F(AddServerDialogTest, EnterAndTabFollowTheTabOrder) {
    auto dialog = ShowDialog();
    // Sends the key to whatever has the focus and returns the new focus; with no focus it returns
    // null, so the comparison fails instead of crashing.
    auto focusAfter = [&](Qt::Key key) -> QWidget* {
        if (!QApplication::focusWidget())
            return nullptr;
        QTest::keyClick(QApplication::focusWidget(), key);
        return QApplication::focusWidget();
    };
    // The host row's choice comes before its edits, first in the dialog.
    EXPECT_EQ(focusAfter(Qt::Key_Backtab), Child<QRadioButton>(*dialog, "m_poptIP"));
    EXPECT_EQ(focusAfter(Qt::Key_Tab), Child<QLineEdit>(*dialog, "m_ptxtIP"));
    // Return and Enter both move the focus on like Tab; neither presses OK.
    EXPECT_EQ(focusAfter(Qt::Key_Return), Child<QLineEdit>(*dialog, "m_ptxtPort"));
    EXPECT_EQ(focusAfter(Qt::Key_Enter), Child<QLineEdit>(*dialog, "m_ptxtVexaKey"));
    EXPECT_EQ(focusAfter(Qt::Key_Return), Child<QPushButton>(*dialog, "m_pcmdOk"));
    EXPECT_EQ(focusAfter(Qt::Key_Tab), Child<QPushButton>(*dialog, "m_pcmdCancel"));
    EXPECT_EQ(focusAfter(Qt::Key_Tab), Child<QRadioButton>(*dialog, "m_poptIP"));
    EXPECT_EQ(focusAfter(Qt::Key_Tab), Child<QLineEdit>(*dialog, "m_ptxtIP"));
    // The other row's choice is passed by.
    Child<QLineEdit>(*dialog, "m_ptxtPort")->setFocus();
    EXPECT_EQ(focusAfter(Qt::Key_Tab), Child<QLineEdit>(*dialog, "m_ptxtVexaKey"));
    EXPECT_EQ(focusAfter(Qt::Key_Backtab), Child<QLineEdit>(*dialog, "m_ptxtPort"));
    // Enter in an edit never presses a button: no box, still open and cancelled.
    EXPECT_EQ(m_boxes.count, 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->Request());

    // In key mode the host row is skipped and the key radio button takes its turn.
    QTest::mouseClick(Child<QRadioButton>(*dialog, "m_poptVexaKey"), Qt::LeftButton);
    Child<QLineEdit>(*dialog, "m_ptxtVexaKey")->setFocus();
    EXPECT_EQ(focusAfter(Qt::Key_Return), Child<QPushButton>(*dialog, "m_pcmdOk"));
    EXPECT_EQ(focusAfter(Qt::Key_Tab), Child<QPushButton>(*dialog, "m_pcmdCancel"));
    EXPECT_EQ(focusAfter(Qt::Key_Tab), Child<QRadioButton>(*dialog, "m_poptVexaKey"));
    EXPECT_EQ(focusAfter(Qt::Key_Tab), Child<QLineEdit>(*dialog, "m_ptxtVexaKey"));
    EXPECT_EQ(focusAfter(Qt::Key_Backtab), Child<QRadioButton>(*dialog, "m_poptVexaKey"));
}

// Each pass opens a fresh dialog, so the Cancel case does not see the state the Escape case left
// behind.
TEST_F(AddServerDialogTest, EscapeAndCancelCloseAsCancelled) {
    for (bool escape : {true, false}) {
        auto dialog = ShowDialog();
        // Text is typed first, to show that cancelling discards it rather than returning it as a
        // request.
        Child<QLineEdit>(*dialog, "m_ptxtIP")->setText("10.0.0.1");
        if (escape)
            QTest::keyClick(Child<QLineEdit>(*dialog, "m_ptxtIP"), Qt::Key_Escape);
        else
            QTest::mouseClick(Child<QPushButton>(*dialog, "m_pcmdCancel"), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << escape;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << escape;
        EXPECT_FALSE(dialog->Request()) << escape;
    }
}

TEST_F(AddServerDialogTest, OkReportsInvalidInputAndStaysOpen) {
    struct Case {
        bool keyMode;
        QString host, port, key;
        QString message;
    };
    // The length is checked after trimming, e.g. "NK=abcdefg&CK=" is 3 + 7 + 1 + 3 = 14
    // characters, one short.
    const QString shortKey = "Invalid VexaKey !\r\nThe expected length is at least: 15 bytes !";
    const QString badFormat = "Invalid VexaKey format !\r\n";
    // Zero, 65536, signs, inner blanks, letters and an 11-digit number all get this same message.
    const QString badPort = "Invalid Port !\r\nThe expected port is a number from 1 to 65535 !";
    const std::vector<Case> cases = {
        {false, "", "27888", "NK=abcdefghijk&CK=", "IP/Url is missing !"},
        {false, " \t\r\n ", "27888", "", "IP/Url is missing !"},
        {false, "10.0.0.1", "", "", "Port is missing !"},
        {false, "10.0.0.1", "   \t", "", "Port is missing !"},
        {false, "10.0.0.1", "abc", "", badPort},
        {false, "10.0.0.1", "0", "", badPort},
        {false, "10.0.0.1", "65536", "", badPort},
        {false, "10.0.0.1", "-1", "", badPort},
        {false, "10.0.0.1", "+80", "", badPort},
        {false, "10.0.0.1", "27 888", "", badPort},
        {false, "10.0.0.1", "99999999999", "", badPort},
        {true, "10.0.0.1", "27888", "", shortKey},
        {true, "", "", "NK=abcdefg&CK=", shortKey},            // 14
        {true, "", "", "   NK=abcdefg&CK=\t \r\n", shortKey},  // 14 once trimmed
        {true, "", "", "XK=abcdefgh&CK=", badFormat},
        {true, "", "", "nk=abcdefgh&CK=", badFormat},
        {true, "", "", " xNK=abcdefg&CK=", badFormat},
        {true, "", "", "NK=abcdefghijklmnop&ck=", badFormat},
        {true, "", "", "NK=abcdefghijklmnopq", badFormat},
    };
    // One dialog serves every case; each case sets the mode and all three edits, so no text
    // carries over from the previous case.
    auto dialog = ShowDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyMode ? c.key.toStdString() : (c.host + "|" + c.port).toStdString());
        (c.keyMode ? Child<QRadioButton>(*dialog, "m_poptVexaKey") : Child<QRadioButton>(*dialog, "m_poptIP"))->click();
        Child<QLineEdit>(*dialog, "m_ptxtIP")->setText(c.host);
        Child<QLineEdit>(*dialog, "m_ptxtPort")->setText(c.port);
        Child<QLineEdit>(*dialog, "m_ptxtVexaKey")->setText(c.key);
        // Reset just before OK, so the count is exactly the boxes raised by this press.
        m_boxes.Reset();
        QTest::mouseClick(Child<QPushButton>(*dialog, "m_pcmdOk"), Qt::LeftButton);
        // Exactly one box: OK must not raise a second box after the first is closed.
        EXPECT_EQ(m_boxes.count, 1);
        EXPECT_EQ(m_boxes.text, c.message);
        EXPECT_EQ(m_boxes.icon, QMessageBox::Critical);
        EXPECT_EQ(m_boxes.buttons, 1);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->Request());
    }
}

TEST_F(AddServerDialogTest, OkTakesTheTextsAsTyped) {
    struct Case {
        bool keyMode;
        QString host, port, key;
        std::string ip, portResult, keyResult;
    };
    const std::vector<Case> cases = {
        // The port comes back as its number's text, which the query reads.
        {false, "  game.example.org ", "1", "NK=abcdefghijk&CK=", "  game.example.org ", "1", ""},
        {false, "10.0.0.1", " 27888 ", "", "10.0.0.1", "27888", ""},
        {false, "10.0.0.1", "065535", "", "10.0.0.1", "65535", ""},
        // Validated without its blanks, returned with them.
        {true, "10.0.0.1", "27888", "   NK=abcdefgh&CK= ", "", "", "   NK=abcdefgh&CK= "},
        // "CK=" may stand anywhere; extra lobby text stays.
        {true, "", "", "NK=abcdefghiCK=", "", "", "NK=abcdefghiCK="},
        {true, "", "", "NK=\xC3\xA9\xC3\xA9&CK=&rid=42", "", "", "NK=\xC3\xA9\xC3\xA9&CK=&rid=42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyMode ? c.keyResult : c.ip + "|" + c.portResult);
        m_boxes.Reset();
        // A new dialog per case, so each modal run starts with no earlier request.
        TfrmAddServer dialog;
        // Filled and confirmed from inside the modal run, as a user would.
        QTimer::singleShot(0, &dialog, [&] {
            (c.keyMode ? Child<QRadioButton>(dialog, "m_poptVexaKey") : Child<QRadioButton>(dialog, "m_poptIP"))->click();
            Child<QLineEdit>(dialog, "m_ptxtIP")->setText(c.host);
            Child<QLineEdit>(dialog, "m_ptxtPort")->setText(c.port);
            Child<QLineEdit>(dialog, "m_ptxtVexaKey")->setText(c.key);
            Child<QPushButton>(dialog, "m_pcmdOk")->click();
        });
        // Should OK wrongly refuse, the run still ends and the checks below fail.
        QTimer::singleShot(5000, &dialog, [&] { dialog.reject(); });
        // exec() returns Accepted only if OK passed validation and closed the dialog.
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(m_boxes.count, 0) << m_boxes.text.toStdString();
        // ASSERT, because the checks below read through Request().
        ASSERT_TRUE(dialog.Request());
        EXPECT_EQ(dialog.Request()->byKey, c.keyMode);
        EXPECT_EQ(dialog.Request()->ip, c.ip);
        // "065535" comes back as "65535", and " 27888 " as "27888": the port's number, not its
        // typed text.
        EXPECT_EQ(dialog.Request()->port, c.portResult);
        EXPECT_EQ(dialog.Request()->key, c.keyResult);
    }
}

TEST_F(AddServerDialogTest, SettingsFailureIsShownAndTheDialogStillOpens) {
    struct Case {
        const char* what;
        std::string file;  // empty: no settings file at all
        QString message;   // empty: any text
    };
    const std::vector<Case> cases = {
        {"no DefaultVexaPort", Config({{"DefaultPort", "0"}}), "Invalid config value: DefaultVexaPort"},
        {"no settings file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempAppDir dir;
        // An empty file string means that no settings file is written at all.
        if (!c.file.empty())
            dir.Write("KordaxVuraza.cfg", c.file);
        m_boxes.Reset();
        // The error box appears while the dialog opens; the watcher presses its OK, so ShowDialog
        // returns.
        auto dialog = ShowDialog();
        EXPECT_EQ(m_boxes.count, 1);
        EXPECT_EQ(m_boxes.icon, QMessageBox::Critical);
        if (!c.message.isEmpty())
            EXPECT_EQ(m_boxes.text, c.message);
        else
            EXPECT_FALSE(m_boxes.text.isEmpty());
        EXPECT_TRUE(dialog->isVisible());
        // With no usable default port, the port edit opens empty instead of showing a stale value.
        EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtPort")->text(), "");
        // The mode handler still ran.
        ExpectEditLook(Child<QLineEdit>(*dialog, "m_ptxtVexaKey"), false);
        ExpectEditLook(Child<QLineEdit>(*dialog, "m_ptxtIP"), true);
    }
}
