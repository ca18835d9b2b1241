/*
 * Builds the install note: a read-only text, a button carrying a drawn donation badge, a progress
 * bar and an Ok button that starts disabled. On the first show, FormActivate sizes the bar to
 * m_nWaitingTime × 10 steps and starts the 100 ms timer. Each tick advances the bar one step, and
 * the last step enables Ok and stops the timer. Until then reject swallows Escape and frame
 * closes, so only Ok ends the dialog. The donation button opens the page and leaves the note open.
 */
#include "app/TfrmIntro.h"

#include "app/Donate.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/Ink.h"

#include <QCoreApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {
// Ten ticks per second, matching the m_nWaitingTime × 10 range set in FormActivate.
constexpr int kTickMs = 100;
// The badge's size in logical pixels; it is also the button's icon size, so the badge is shown
// unscaled.
constexpr QSize kGlyphSize(112, 30);

// The note as the author wrote it, spelling included; trailing blanks are part
// of it. One text, so that it is translated as a whole.
const char* const kInstallNote = QT_TRANSLATE_NOOP("TfrmIntro",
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
                                                   ".Halvek");

// Our own donation badge: a gold pill with a coin and the word "Donate".
QPixmap DonateGlyph(qreal pixelRatio) {
    // Allocated in device pixels and tagged with the ratio, so it paints at 112×30 logical pixels
    // and stays sharp. At ratio 2 it is 224×60 device pixels.
    QPixmap pixmap(kGlyphSize * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    // Transparent, so the corners outside the rounded pill show the button beneath.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // Inset one pixel so the 1-pixel border stays inside the pixmap. A radius of half the height
    // (14) makes both ends semicircles.
    const QRectF pill(1, 1, kGlyphSize.width() - 2, kGlyphSize.height() - 2);
    QLinearGradient gold(pill.topLeft(), pill.bottomLeft());
    gold.setColorAt(0.0, QColor(255, 224, 120));
    gold.setColorAt(1.0, QColor(242, 170, 30));
    painter.setPen(QPen(QColor(180, 120, 20), 1));
    painter.setBrush(gold);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    // 20 high at y 5, so it sits centred in the 30-pixel-high badge.
    const QRectF coin(8, 5, 20, 20);
    painter.setBrush(QColor(0, 48, 135));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(coin);
    QFont font;
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(coin, Qt::AlignCenter, "$");

    painter.setPen(QColor(0, 48, 135));
    // The word's box starts 6 past the coin (x 34) and is 111 − 28 − 14 = 69 wide, ending before
    // the pill's rounded end. A free function has no tr, so the TfrmIntro context is given by
    // hand.
    painter.drawText(QRectF(coin.right() + 6, 0, pill.right() - coin.right() - 14, kGlyphSize.height()),
                     Qt::AlignCenter, QCoreApplication::translate("TfrmIntro", "Donate"));
    return pixmap;
}
}  // namespace

TfrmIntro::TfrmIntro(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Thanks for your support"));
    // Title bar without any button: the note cannot be closed from its frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(410, 371);
    QFont small = font();
    small.setPointSize(DesktopPoints(8));
    setFont(small);

    m_ptxtUpdateDetails = new QTextEdit(this);
    m_ptxtUpdateDetails->setAccessibleName(tr("Note"));
    m_ptxtUpdateDetails->setGeometry(8, 8, 394, 274);
    m_ptxtUpdateDetails->setReadOnly(true);
    m_ptxtUpdateDetails->setLineWrapMode(QTextEdit::NoWrap);
    m_ptxtUpdateDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ptxtUpdateDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = m_ptxtUpdateDetails->palette();
    palette.setColor(QPalette::Text, InkColour(palette, Ink::Heading, palette.color(QPalette::Base)));
    m_ptxtUpdateDetails->setPalette(palette);
    // QT_TRANSLATE_NOOP only marked the text; it is translated here, at run time.
    m_ptxtUpdateDetails->setPlainText(tr(kInstallNote));

    m_pcmdPayPal = new QPushButton(this);
    m_pcmdPayPal->setGeometry(137, 288, 136, 34);
    m_pcmdPayPal->setIcon(QIcon(DonateGlyph(devicePixelRatioF())));
    m_pcmdPayPal->setIconSize(kGlyphSize);
    m_pcmdPayPal->setToolTip(tr("Make a donation (opens the donation page)"));
    m_pcmdPayPal->setAccessibleName(tr("Donate"));
    // Enter must never open a payment page: Enter closes the note once Ok is
    // enabled, and does nothing before.
    m_pcmdPayPal->setAutoDefault(false);
    connect(m_pcmdPayPal, &QPushButton::clicked, this, &TfrmIntro::m_pcmdPayPalClick);

    m_pProgress = new QProgressBar(this);
    m_pProgress->setGeometry(8, 328, 394, 12);
    m_pProgress->setTextVisible(false);
    // Empty until the first show gives the bar its range.
    m_pProgress->setValue(0);

    m_pcmdOk = new QPushButton(tr("&Ok"), this);
    m_pcmdOk->setGeometry(167, 345, 75, 24);
    // Ok starts disabled even though it is the default button, so Enter does nothing until the
    // countdown ends.
    m_pcmdOk->setEnabled(false);
    m_pcmdOk->setDefault(true);
    m_pcmdOk->setToolTip(tr("Close this note (after the countdown)"));
    connect(m_pcmdOk, &QPushButton::clicked, this, &TfrmIntro::m_pcmdOkClick);

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTickMs);
    connect(m_pTimer, &QTimer::timeout, this, &TfrmIntro::m_pTimerTimer);

    setTabOrder(m_ptxtUpdateDetails, m_pcmdPayPal);
    setTabOrder(m_pcmdPayPal, m_pcmdOk);
    GrowForDesktopFont(this);
    // The note holds the focus first, so keys scroll the text.
    m_ptxtUpdateDetails->setFocus();
}

void TfrmIntro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The countdown is set up once, not again on later shows.
    if (!m_bActivated) {
        m_bActivated = true;
        FormActivate();
    }
}

void TfrmIntro::FormActivate() {
    // m_nWaitingTime is read at the first show. The default of 5 seconds gives 50 steps, that is
    // 50 ticks of 100 ms.
    m_pProgress->setRange(0, m_nWaitingTime * 10);
    m_pTimer->start();
}

void TfrmIntro::m_pTimerTimer() {
    // Ticks that arrive after the bar is full change nothing.
    if (m_pProgress->value() >= m_pProgress->maximum())
        return;
    m_pProgress->setValue(m_pProgress->value() + 1);
    // Checked again after the step, so Ok is enabled on the very tick that reaches the maximum.
    if (m_pProgress->value() >= m_pProgress->maximum()) {
        m_pcmdOk->setEnabled(true);
        m_pTimer->stop();
    }
}

void TfrmIntro::m_pcmdPayPalClick() {
    OpenDonationPage(this);
}

void TfrmIntro::m_pcmdOkClick() {
    accept();
}

void TfrmIntro::reject() {
    // While Ok is disabled the call is dropped and the note stays open.
    if (m_pcmdOk->isEnabled())
        QDialog::reject();
}
