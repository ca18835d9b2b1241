/*
 * Drives the About dialog with real mouse and key events through QTest, checking its frame, texts,
 * links and the ways it closes. The AboutTest fixture gives each test a fresh dialog, shown and
 * active. OpenedUrls, made inside a test, records each address a click would open and can be told
 * to report failure, so no browser starts. Where a click raises a modal error box, a repeating
 * timer answers it and a single-shot watchdog keeps an unanswered box from hanging the run.
 */
#include "OpenedUrls.h"
#include "app/Donate.h"
#include "app/TfrmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {
class AboutTest : public ::testing::Test {
protected:
    // Shown and active, as the About command leaves it.
    void SetUp() override {
        // Owned by a unique_ptr, so calling SetUp again, as the closing test does, destroys the
        // old dialog and starts over with a new one.
        m_dialog = std::make_unique<TfrmAbout>();
        m_dialog->show();
        QApplication::setActiveWindow(m_dialog.get());
        // QApplication::focusWidget only reports focus inside the active window, so the keyboard
        // test needs this; a window that never activates stops the test here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    }

    static void Click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::unique_ptr<TfrmAbout> m_dialog;
};

TEST_F(AboutTest, FrameAndProductName) {
    EXPECT_EQ(m_dialog->windowTitle(), "About");
    EXPECT_EQ(m_dialog->size(), QSize(362, 194));
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(m_dialog->m_pImage->geometry(), QRect(0, 0, 362, 194));
    EXPECT_FALSE(m_dialog->m_pImage->pixmap().isNull());

    const QLabel* name = m_dialog->m_plblName;
    EXPECT_EQ(name->text(), "Kordax Rarizu v.3.0");
    EXPECT_TRUE(name->font().bold());
    EXPECT_TRUE(name->font().underline());
    EXPECT_EQ(name->font().pointSize(), 12);
    EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

// With a 14 pt desktop font the picture grows to hold every text whole.
TEST(AboutAtALargeFontTest, EveryTextLiesInThePicture) {
    // The large font is in force only while the dialog is constructed; it is put back before the
    // checks so later tests see the default font.
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPointSize(14);
    QApplication::setFont(large);
    TfrmAbout about;
    QApplication::setFont(font);
    const QRect picture = about.m_pImage->geometry();
    EXPECT_EQ(picture, about.rect());
    // The pixmap's own size must match its label, so a picture left at its normal size inside a
    // grown label fails.
    EXPECT_EQ(about.m_pImage->pixmap().deviceIndependentSize().toSize(), picture.size());
    for (const QLabel* label : about.findChildren<QLabel*>())
        if (label != about.m_pImage) {
            // A label at least as wide as its size hint shows its text unclipped; each one must
            // also lie wholly inside the picture.
            EXPECT_TRUE(picture.contains(label->geometry())) << label->text().toStdString();
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
}

// Each link label: its text, hint, hand cursor, and the address a click opens;
// the dialog stays open.
TEST_F(AboutTest, LinkLabelsOpenTheirAddresses) {
    struct Case {
        QLabel* label;
        QString text;
        QString hint;
        QString url;
    };
    const std::vector<Case> cases = {
        {m_dialog->m_plblEMail, "Written by Halvek - halvek@example.org", "EMail Halvek", "mailto:halvek@example.org"},
        {m_dialog->m_plblICQ, "ICQ: 123456789", "ICQ Halvek", "https://messenger.example.org/people/123456789"},
        {m_dialog->m_plblHome, "KordaxVuraza Home", "Visit KordaxVuraza @ Home", "https://kordaxvuraza.example.org/"},
        {m_dialog->m_plblForum, "KordaxVuraza Forum", "Visit KordaxVuraza support forum",
         "https://kordaxvuraza.example.org/forum/"},
        {m_dialog->m_plblClanSite, "Vuraza Clan", "Visit Vuraza Clan", "https://vuraza-clan.example.net/"},
        {m_dialog->m_plblFanSite, "Kordax Fans", "Visit Kordax Fans", "https://kordax-fans.example.com/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->toolTip(), c.hint);
        EXPECT_EQ(c.label->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(c.label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        // A new recorder for each label, so the list holds only this click's addresses; exactly
        // one open per click is expected, no more.
        OpenedUrls opened;
        Click(c.label);
        EXPECT_EQ(opened.urls, std::vector<QString>{c.url});
        EXPECT_TRUE(m_dialog->isVisible());
    }
}

// Escape, a click on the name and a click on the picture each close the box and
// open nothing.
TEST_F(AboutTest, EscapeNameAndPictureClose) {
    const std::vector<std::pair<const char*, std::function<void(TfrmAbout&)>>> closers = {
        {"Escape", [](TfrmAbout& d) { QTest::keyClick(d.m_plblName, Qt::Key_Escape); }},
        {"name", [](TfrmAbout& d) { Click(d.m_plblName); }},
        {"picture", [](TfrmAbout& d) { QTest::mouseClick(d.m_pImage, Qt::LeftButton, {}, QPoint(300, 20)); }},
    };
    for (const auto& [what, close] : closers) {
        SCOPED_TRACE(what);
        // The previous closer hid the dialog, so each case rebuilds a shown, active one before
        // acting.
        SetUp();
        OpenedUrls opened;
        close(*m_dialog);
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_TRUE(opened.urls.empty());
    }
}

// Keyboard users reach the links with Tab and open them with Enter; the box
// opens with the focus on the name, so Enter alone closes it instead of opening mail.
TEST_F(AboutTest, KeyboardReachesTheLinks) {
    ASSERT_EQ(QApplication::focusWidget(), m_dialog->m_plblName);
    OpenedUrls opened;
    QTest::keyClick(m_dialog->m_plblName, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), m_dialog->m_plblEMail);
    EXPECT_TRUE(m_dialog->m_plblEMail->font().underline());
    QTest::keyClick(m_dialog->m_plblEMail, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), m_dialog->m_plblICQ);
    EXPECT_FALSE(m_dialog->m_plblEMail->font().underline());
    QTest::keyClick(m_dialog->m_plblICQ, Qt::Key_Return);
    EXPECT_EQ(opened.urls, std::vector<QString>{"https://messenger.example.org/people/123456789"});
    EXPECT_TRUE(m_dialog->isVisible());

    m_dialog->m_plblName->setFocus();
    // Focus is moved back to the name first; Return there closes the dialog, and the count of
    // addresses stays at the one ICQ opened.
    QTest::keyClick(m_dialog->m_plblName, Qt::Key_Return);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(opened.urls.size(), 1u);
}

// When the desktop cannot open the address the user is told, with one OK
// button, and the box stays open.
TEST_F(AboutTest, FailedOpenIsShown) {
    OpenedUrls opened(false);
    QString text;
    int buttons = 0;
    // The click below does not return until the error box is closed, so a timer polling every 5 ms
    // finds the active modal box, records its text and buttons, and presses OK.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();
    // A box nobody answers must not hang the run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        // The box is closed before the failure is added, so the click returns and the run goes on.
        ADD_FAILURE() << "error box not answered";
    });
    watchdog.start(5000);

    Click(m_dialog->m_plblHome);
    EXPECT_EQ(text, "Unable to open https://kordaxvuraza.example.org/ !");
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(m_dialog->isVisible());
}
}  // namespace
