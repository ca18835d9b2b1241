#include "OpenedUrls.h"
#include "app/Donate.h"
#include "app/TfrmIntro.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
const QString kDonationPage = "https://payments.example.com/donate?business=halvek%40example.org&currency_code=USD";

// Runs the note modally; step is called every 10 ms inside the modal loop.
// A run that has not ended after a few seconds more than the countdown is
// closed and fails the test.
int RunModal(TfrmIntro& note, const std::function<void()>& step) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, step);
    poll.start(10);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&note] {
        ADD_FAILURE() << "the install note did not close";
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &note)
            modal->close();
        note.done(-1);
    });
    watchdog.start(12000);
    return note.exec();
}

TEST(IntroTest, NoteWordForWord) {
    TfrmIntro note;
    EXPECT_EQ(note.windowTitle(), "Thanks for your support");
    EXPECT_EQ(note.size(), QSize(410, 371));
    EXPECT_FALSE(note.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const QString expected =
        "Thanks for choosing KordaxVuraza.\n"
        "\n"
        "This is a install note, and will only be displayed once.\n"
        "\n"
        "If you find this application useful please make a donation by \n"
        "clicking on the PayPal button below or by clicking on the PayPal \n"
        "button when the application is started.\n"
        "\n"
        "PayPal is the world's largets online payment service.\n"
        "It is 100% secure, using SSL technology.\n"
        "Creating/owning a PayPal account is free.\n"
        "Mimimum payment is 5$.\n"
        "\n"
        "The application is freeware, but making a donation will secure \n"
        "continued support and development of this application.\n"
        "\n"
        "Thanks for your support.\n"
        "\n"
        ".Halvek";
    EXPECT_EQ(note.m_ptxtUpdateDetails->toPlainText(), expected);
    EXPECT_TRUE(note.m_ptxtUpdateDetails->isReadOnly());
    EXPECT_EQ(note.m_ptxtUpdateDetails->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(note.m_pcmdOk->text(), "&Ok");
    EXPECT_TRUE(note.m_pcmdOk->isDefault());
    EXPECT_FALSE(note.m_pcmdPayPal->isDefault() || note.m_pcmdPayPal->autoDefault());
    EXPECT_FALSE(note.m_pcmdPayPal->icon().isNull());
}

// Ok stays disabled for 49 ticks and is enabled by the 50th, which fills the bar
// and stops the timer; later ticks change nothing. Until then neither Escape
// nor a close from the frame ends the note; afterwards Ok does.
TEST(IntroTest, CountdownOfFiftyTicks) {
    TfrmIntro note;
    EXPECT_FALSE(note.m_pcmdOk->isEnabled());
    EXPECT_FALSE(note.m_pTimer->isActive());
    note.show();
    EXPECT_EQ(note.m_pTimer->interval(), 100);
    EXPECT_TRUE(note.m_pTimer->isActive());
    EXPECT_EQ(note.m_pProgress->minimum(), 0);
    EXPECT_EQ(note.m_pProgress->maximum(), 50);

    for (int tick = 1; tick <= 49; ++tick)
        note.m_pTimerTimer();
    EXPECT_EQ(note.m_pProgress->value(), 49);
    EXPECT_FALSE(note.m_pcmdOk->isEnabled());
    EXPECT_TRUE(note.m_pTimer->isActive());
    QTest::keyClick(&note, Qt::Key_Escape);
    note.close();
    EXPECT_TRUE(note.isVisible());

    note.m_pTimerTimer();
    EXPECT_EQ(note.m_pProgress->value(), 50);
    EXPECT_TRUE(note.m_pcmdOk->isEnabled());
    EXPECT_FALSE(note.m_pTimer->isActive());
    note.m_pTimerTimer();
    EXPECT_EQ(note.m_pProgress->value(), 50);

    note.m_pcmdOk->click();
    EXPECT_FALSE(note.isVisible());
    EXPECT_EQ(note.result(), QDialog::Accepted);
}

// The real modal run: the donation button, pressed during the countdown, opens
// the page and leaves the note open with its countdown running; Ok is pressed
// as soon as the 100 ms timer has enabled it.
TEST(IntroTest, DonateDuringCountdownThenOk) {
    OpenedUrls opened;
    TfrmIntro note;
    bool donated = false;
    int progressAfterDonate = -1;
    const int result = RunModal(note, [&] {
        if (!donated && note.m_pProgress->value() >= 3) {
            donated = true;
            QTest::mouseClick(note.m_pcmdPayPal, Qt::LeftButton);
            EXPECT_TRUE(note.isVisible());
            EXPECT_TRUE(note.m_pTimer->isActive());
            EXPECT_FALSE(note.m_pcmdOk->isEnabled());
            progressAfterDonate = note.m_pProgress->value();
        } else if (note.m_pcmdOk->isEnabled()) {
            EXPECT_EQ(note.m_pProgress->value(), 50);
            note.m_pcmdOk->click();
        }
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(donated);
    EXPECT_LT(progressAfterDonate, 50);
    EXPECT_EQ(opened.urls, std::vector<QString>{kDonationPage});
}

// Enter never opens the donation page, wherever the focus is: during the
// countdown it does nothing, and once Ok is enabled it closes the note.
TEST(IntroTest, EnterClosesOnlyAfterTheCountdownAndNeverDonates) {
    OpenedUrls opened;
    TfrmIntro note;
    bool pressedEarly = false;
    const int result = RunModal(note, [&] {
        if (!pressedEarly && note.m_pProgress->value() >= 3) {
            pressedEarly = true;
            for (QWidget* focus : {static_cast<QWidget*>(note.m_ptxtUpdateDetails),
                                   static_cast<QWidget*>(note.m_pcmdPayPal), static_cast<QWidget*>(&note)})
                QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_TRUE(note.isVisible());
        } else if (note.m_pcmdOk->isEnabled()) {
            QTest::keyClick(note.m_pcmdPayPal, Qt::Key_Return);
        }
    });
    EXPECT_TRUE(pressedEarly);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(opened.urls.empty());
}

// The donation page failing to open is reported in an error box with one OK
// button; the note stays open with its countdown running.
TEST(IntroTest, DonationFailureIsShown) {
    OpenedUrls opened(false);
    TfrmIntro note;
    note.show();
    QString boxText;
    int boxButtons = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            boxButtons = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(5);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "error box not answered";
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    watchdog.start(5000);

    QTest::mouseClick(note.m_pcmdPayPal, Qt::LeftButton);
    EXPECT_EQ(opened.urls, std::vector<QString>{kDonationPage});
    EXPECT_EQ(boxText, "Unable to open " + kDonationPage + " !");
    EXPECT_EQ(boxButtons, 1);
    EXPECT_TRUE(note.isVisible());
    EXPECT_TRUE(note.m_pTimer->isActive());
}
}  // namespace
