#include "app/TfrmAbout.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/ErrorBox.h"

#include "app/Donate.h"
#include "platform/KordaxError.h"
#include "util/widgets/QtText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

#include <cmath>

namespace {
constexpr int kWidth = 362;
constexpr int kHeight = 194;
const QColor kLime(0, 255, 0);
constexpr int kLeft = 14;  // the labels' left edge

// Placeholders on reserved example domains: nothing here reaches a real service.
constexpr char kMailUrl[] = "mailto:halvek@example.org";
constexpr char kMessengerUrl[] = "https://messenger.example.org/people/123456789";
constexpr char kHomeUrl[] = "https://kordaxvuraza.example.org/";
constexpr char kForumUrl[] = "https://kordaxvuraza.example.org/forum/";
constexpr char kClanSiteUrl[] = "https://vuraza-clan.example.net/";
constexpr char kFanSiteUrl[] = "https://kordax-fans.example.com/";

// A dark night-blue field with the rings of an echo spreading from a server
// dot, the picture of what the program measures.
// Drawn at the size the texts need: the specified one, larger for a larger font.
QPixmap Background(const QSize& size, qreal pixelRatio) {
    QPixmap pixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const int width = size.width();
    const int height = size.height();

    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(8, 20, 48));
    sky.setColorAt(1.0, QColor(0, 0, 0));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);

    // The echo's source keeps its place in the picture, right of the texts.
    const QPointF source(width * 292.0 / kWidth, height * 118.0 / kHeight);
    QRadialGradient glow(source, 90);
    glow.setColorAt(0.0, QColor(0, 160, 60, 110));
    glow.setColorAt(1.0, QColor(0, 160, 60, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(source, 90, 90);

    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 5; ++ring) {
        painter.setPen(QPen(QColor(0, 200, 80, 200 - ring * 34), 1.5));
        painter.drawEllipse(source, ring * 15.0, ring * 15.0);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(160, 255, 160));
    painter.drawEllipse(source, 4, 4);

    // A thin horizon line under the name.
    painter.setPen(QPen(QColor(0, 120, 40), 1));
    const qreal horizon = std::floor(height * 38.0 / kHeight) + 0.5;
    painter.drawLine(QPointF(12, horizon), QPointF(width - 12, horizon));
    return pixmap;
}
}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About"));
    // A dialog frame with the system menu only: no minimise, maximise or help button.
    SetFixedDialogFrame(this, kWidth, kHeight);

    m_pImage = new QLabel(this);
    m_pImage->setGeometry(0, 0, kWidth, kHeight);
    m_pImage->installEventFilter(this);

    m_plblName = MakeLabel(tr("Kordax Rarizu v.%1").arg(QStringLiteral("3.0")), 10);
    QFont title = m_plblName->font();
    title.setPointSize(DesktopPoints(12));
    title.setBold(true);
    title.setUnderline(true);
    m_plblName->setFont(title);
    m_plblName->adjustSize();
    // The name holds the focus at first, so Enter does not open a link by surprise.
    m_plblName->setFocusPolicy(Qt::StrongFocus);

    // The author's name, address and messenger number are his own, in any language.
    const QString author = QStringLiteral("Halvek");
    m_plblEMail = AddLink(tr("Written by %1 - %2").arg(author, QStringLiteral("halvek@example.org")), 48,
                          tr("EMail %1").arg(author), kMailUrl);
    m_plblICQ = AddLink(tr("ICQ: %1").arg(QStringLiteral("123456789")), 66, tr("ICQ %1").arg(author), kMessengerUrl);
    m_plblHome = AddLink(tr("KordaxVuraza Home"), 100, tr("Visit KordaxVuraza @ Home"), kHomeUrl);
    m_plblForum = AddLink(tr("KordaxVuraza Forum"), 118, tr("Visit KordaxVuraza support forum"), kForumUrl);
    m_plblClanSite = AddLink(tr("Vuraza Clan"), 150, tr("Visit Vuraza Clan"), kClanSiteUrl);
    m_plblFanSite = AddLink(tr("Kordax Fans"), 168, tr("Visit Kordax Fans"), kFanSiteUrl);
    GrowForDesktopFont(this);
    FitPictureToTexts();
    m_plblName->setFocus();
}

void TfrmAbout::FitPictureToTexts() {
    // Every text whole, with a small margin on the right and below.
    QRect texts;
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label == m_pImage)
            continue;
        label->adjustSize();
        texts |= label->geometry();
    }
    constexpr int kMargin = 4;
    const QSize needed(texts.right() + 1 + kMargin, texts.bottom() + 1 + kMargin);
    const QSize size = this->size().expandedTo(needed);
    if (size != this->size())
        setFixedSize(size);
    m_pImage->setGeometry(QRect(QPoint(0, 0), size));
    m_pImage->setPixmap(Background(size, devicePixelRatioF()));
}

QLabel* TfrmAbout::MakeLabel(const QString& text, int y) {
    auto* label = new QLabel(text, this);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kLime);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(kLeft, y);
    label->adjustSize();
    label->installEventFilter(this);
    return label;
}

QLabel* TfrmAbout::AddLink(const QString& text, int y, const QString& hint, const char* url) {
    QLabel* label = MakeLabel(text, y);
    label->setToolTip(hint);
    label->setCursor(Qt::PointingHandCursor);
    // Reachable with Tab, in the order shown, and opened with Enter or Space, like a button.
    label->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(m_vLinks.empty() ? m_plblName : m_vLinks.back().label, label);
    m_vLinks.push_back({label, QUrl(QString::fromLatin1(url))});
    return label;
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            LabelClick(label);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            LabelClick(label);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Labels draw no focus frame: a focused link is underlined instead.
        if (label != m_plblName) {
            QFont font = label->font();
            font.setUnderline(event->type() == QEvent::FocusIn);
            label->setFont(font);
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::LabelClick(QLabel* label) {
    if (label == m_pImage || label == m_plblName) {
        accept();
        return;
    }
    for (const Link& link : m_vLinks) {
        if (link.label != label)
            continue;
        try {
            ShellOpen(link.url);
        } catch (const KordaxError& e) {
            ShowErrorBox(this, e.Message());
        }
        return;
    }
}
