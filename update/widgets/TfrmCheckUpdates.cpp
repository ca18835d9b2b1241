/*
 * Builds and fills the update check's dialog. The constructor creates the fixed-size controls,
 * grows them for the desktop font, then FormCreate writes the versions. In new-version mode it
 * also appends to the read-only details box the notes of each release newer than the installed
 * build, plus a line on how the offer was verified. Every details line goes through
 * AddDetailsLine, which counts lines in m_nDetailsLines and styles only the text it adds. The
 * buttons only set m_bCancelled and close the dialog; the caller reads the result after exec().
 */
#include "update/widgets/TfrmCheckUpdates.h"

#include "util/widgets/ObjectNames.h"

#include "platform/KordaxError.h"
#include "update/AutoUpdate.h"
#include "update/KeptRelease.h"
#include "update/UpdateCheck.h"
#include "update/widgets/LabelPanel.h"
#include "util/Utils.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/Ink.h"
#include "util/widgets/QtText.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <exception>

namespace {
// Client size in pixels, and the point sizes of the panels, the details text, the release headings
// and the other notes.
constexpr int kWidth = 547;
constexpr int kHeight = 376;
constexpr int kPanelPoints = 9;
constexpr int kDetailsPoints = 8;
constexpr int kHeadingPoints = 11;
constexpr int kNotePoints = 9;

// Our own 32 x 32 picture: a blue disc with a white arrow coming down into a tray.
QPixmap UpdatePicture(qreal pixelRatio) {
    // The pixmap holds 32 x 32 logical pixels at the screen's ratio, so at a ratio of 2 it is 64 x
    // 64 device pixels and the drawing below stays sharp.
    QPixmap pixmap(QSize(32, 32) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 1.5));
    painter.setBrush(QColor(40, 90, 220));
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));

    // Arrow shaft and head, filled white with no outline; the polyline after it is the open tray
    // below the tip.
    QPainterPath arrow;
    arrow.moveTo(13, 6);
    arrow.lineTo(19, 6);
    arrow.lineTo(19, 14);
    arrow.lineTo(23, 14);
    arrow.lineTo(16, 21);
    arrow.lineTo(9, 14);
    arrow.lineTo(13, 14);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPolyline(QPolygonF({QPointF(9, 21), QPointF(9, 25), QPointF(23, 25), QPointF(23, 21)}));
    return pixmap;
}
}  // namespace

TfrmCheckUpdates::TfrmCheckUpdates(const IAutoUpdate& autoUpdate, bool upToDate, QWidget* parent,
                                   const UpdateOffer& offer)
    : QDialog(parent), m_pAutoUpdate(&autoUpdate), m_bUpToDate(upToDate), m_offer(offer) {
    // CreateControls must come first, because GrowForDesktopFont resizes the controls it makes and
    // FormCreate writes into them.
    CreateControls();
    GrowForDesktopFont(this);
    FormCreate();
    // Tests and tools find the controls by their members' names.
    NameObjects({KORDAX_NAME(Panel1), KORDAX_NAME(m_plblApplication), KORDAX_NAME(Panel40),
                 KORDAX_NAME(m_plblThisVersion), KORDAX_NAME(Panel2), KORDAX_NAME(m_plblNewVersion),
                 KORDAX_NAME(Image1), KORDAX_NAME(m_ptxtUpdateDetails), KORDAX_NAME(m_pcmdUpdate),
                 KORDAX_NAME(m_pcmdCancel)});
}

void TfrmCheckUpdates::CreateControls() {
    setWindowTitle(tr("New Version Available"));
    SetFixedDialogFrame(this, kWidth, kHeight);

    // Made in tab order: the panels take no focus but keep their places in it.
    Panel40 = NewLoweredPanel(this, tr(" Your Version:"), QRect(17, 34, 96, 23), kPanelPoints);
    m_plblThisVersion = NewLoweredPanel(this, QString(), QRect(113, 34, 112, 23), kPanelPoints);
    Panel2 = NewLoweredPanel(this, tr(" Latest Version:"), QRect(17, 58, 96, 23), kPanelPoints);
    m_plblNewVersion = NewLoweredPanel(this, QString(), QRect(113, 58, 112, 23), kPanelPoints);

    m_pcmdCancel = new QPushButton(tr("&Cancel"), this);
    m_pcmdCancel->setGeometry(453, 337, 75, 25);
    m_pcmdCancel->setToolTip(tr("Close without updating"));
    connect(m_pcmdCancel, &QPushButton::clicked, this, &TfrmCheckUpdates::m_pcmdCancelClick);
    m_pcmdUpdate = new QPushButton(tr("&Update"), this);
    m_pcmdUpdate->setGeometry(365, 337, 75, 25);
    m_pcmdUpdate->setToolTip(tr("Download this version and hand over to the updater"));
    connect(m_pcmdUpdate, &QPushButton::clicked, this, &TfrmCheckUpdates::m_pcmdUpdateClick);

    m_ptxtUpdateDetails = new QTextEdit(this);
    m_ptxtUpdateDetails->setAccessibleName(tr("Release notes"));
    m_ptxtUpdateDetails->setGeometry(16, 88, 513, 235);
    m_ptxtUpdateDetails->setReadOnly(true);
    // Read-only, but reached with Tab, and its text can be selected and copied from the keyboard.
    m_ptxtUpdateDetails->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_ptxtUpdateDetails->setFocusPolicy(Qt::StrongFocus);
    // Scroll bars where there is something to scroll, none beside a short note.
    m_ptxtUpdateDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_ptxtUpdateDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont details = m_ptxtUpdateDetails->font();
    details.setPointSize(DesktopPoints(kDetailsPoints));
    m_ptxtUpdateDetails->setFont(details);
    QPalette palette = m_ptxtUpdateDetails->palette();
    // Text is drawn in the heading ink against the box's base colour; each added line still sets
    // its own foreground.
    palette.setColor(QPalette::Text, InkColour(palette, Ink::Heading, palette.color(QPalette::Base)));
    m_ptxtUpdateDetails->setPalette(palette);

    // Same row layout as the version panels: a 96-pixel caption beside a value panel, wider here
    // for the name.
    Panel1 = NewLoweredPanel(this, tr(" Application:"), QRect(17, 10, 96, 23), kPanelPoints);
    m_plblApplication = NewLoweredPanel(this, QString(), QRect(113, 10, 376, 23), kPanelPoints);

    Image1 = new QLabel(this);
    Image1->setGeometry(496, 8, 32, 32);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    // Drawn once, at the pixel ratio the dialog has while its controls are built.
    Image1->setPixmap(UpdatePicture(devicePixelRatioF()));

    // Tab goes the way the window reads; the focus starts on the button that changes nothing.
    setTabOrder(m_ptxtUpdateDetails, m_pcmdUpdate);
    setTabOrder(m_pcmdUpdate, m_pcmdCancel);
    m_pcmdCancel->setFocus();
}

void TfrmCheckUpdates::FormCreate() {
    // An exception part way through is reported, and the texts set before it stay in place.
    RunGuarded(this, [&] {
        // Each text after a blank. Joined as QStrings: GCC 12 at -O3 reports a false
        // overlap (-Wrestrict) for a literal followed by a returned std::string.
        const QString blank = QStringLiteral(" ");
        m_plblApplication->setText(blank + ToQString(m_pAutoUpdate->GetName()));
        m_plblThisVersion->setText(
            blank + ToQString(GetInstalledVersionText(GetAppFileVersion(), m_pAutoUpdate->GetVersion())));
        // In both modes this panel shows the descriptor's version.
        m_plblNewVersion->setText(blank + ToQString(m_pAutoUpdate->GetVersion()));
        if (m_bUpToDate) {
            setWindowTitle(tr("%1 is up to date").arg(WithoutControls(ToQString(m_pAutoUpdate->GetName()))));
            // In up-to-date mode the details hold just this one heading line, and the dialog
            // offers Ok alone.
            AddDetailsLine(tr("No updates available"), Heading(), kHeadingPoints, true);
            InformOnly();
        } else {
            setWindowTitle(tr("New version of %1 available").arg(WithoutControls(ToQString(m_pAutoUpdate->GetName()))));
            // An offer this copy cannot install still lists the notes, but with Ok as the only
            // button.
            if (!m_offer.installable)
                InformOnly();
            FillDetails();
            AddOfferLines();
        }
    });
    // The newest release's heading is what the user reads first, however long the notes.
    m_ptxtUpdateDetails->moveCursor(QTextCursor::Start);
}

// Heading and Note ask InkColour for a colour readable against the details box's base colour, so
// both follow the palette.
QColor TfrmCheckUpdates::Heading() const {
    const QPalette& p = m_ptxtUpdateDetails->palette();
    return InkColour(p, Ink::Heading, p.color(QPalette::Base));
}

QColor TfrmCheckUpdates::Note() const {
    const QPalette& p = m_ptxtUpdateDetails->palette();
    return InkColour(p, Ink::Note, p.color(QPalette::Base));
}

// Ok still calls m_pcmdCancelClick, which rejects, so Cancelled() stays true in this mode.
void TfrmCheckUpdates::InformOnly() {
    m_pcmdUpdate->hide();
    m_pcmdCancel->setText(tr("&Ok"));
    m_pcmdCancel->setToolTip(tr("Close"));
}

void TfrmCheckUpdates::AddOfferLines() {
    switch (m_offer.proof.how) {
    case UpdateVerification::Signature: {
        // What the signature vouches for, read from its trusted comment.
        const TrustedComment& signedFor = m_offer.proof.signedFor;
        const QString release = ToQString(signedFor.release);
        // A missing timestamp gives an empty date, which picks the variants without "on".
        const QString on = signedFor.timestamp ? ToQString(SignatureTimeText(*signedFor.timestamp)) : QString();
        QString line;
        // Four variants: for example, release "2.1" with no timestamp gives "...for release 2.1.",
        // and an empty release with a date gives "..., on <date>."
        if (release.isEmpty())
            line = on.isEmpty() ? tr("Signed with the trusted update key.")
                                : tr("Signed with the trusted update key, on %1.").arg(on);
        else
            line = on.isEmpty() ? tr("Signed with the trusted update key for release %1.").arg(release)
                                : tr("Signed with the trusted update key for release %1, on %2.").arg(release, on);
        AddDetailsLine(line, Note(), kNotePoints, false);
        break;
    }
    case UpdateVerification::Https:
        AddDetailsLine(tr("Verified by the update site's https certificate."), Note(), kNotePoints, false);
        break;
    // An unverified offer adds no line.
    case UpdateVerification::None: break;
    }
    // Comes after the verification line and names the descriptor's version.
    if (!m_offer.installable)
        AddDetailsLine(tr("This copy is installed where it cannot update itself: version %1 comes the way it was "
                          "installed (your package manager, or a new install).")
                           .arg(ToQString(m_pAutoUpdate->GetVersion())),
                       Note(), kNotePoints, false);
}

void TfrmCheckUpdates::FillDetails() {
    // Only a full update descriptor has a release list; any other descriptor leaves the notes
    // empty.
    const auto* descriptor = dynamic_cast<const AutoUpdateCfg*>(m_pAutoUpdate);
    if (!descriptor)
        return;
    const std::string installed = GetAppFileVersion();
    // Release by release, so a version that cannot be compared still leaves the newer ones shown.
    for (const auto& version : descriptor->m_vVersions) {
        // Skips each release the installed build already is or is newer than; the rest keep the
        // descriptor's order.
        if (VersionAtLeast(installed, version->m_sName))
            continue;
        // Each shown release gets a bold underlined heading, then its info lines as notes, then an
        // empty line as a gap.
        AddDetailsLine(
            tr("Version: %1, Released: %2").arg(ToQString(version->m_sName), ToQString(version->m_sReleaseDate)),
            Heading(), kHeadingPoints, true);
        for (const std::string& info : version->m_vInfo)
            AddDetailsLine(ToQString(info), Note(), kNotePoints, false);
        AddDetailsLine(QString(), Note(), kNotePoints, false);
    }
}

void TfrmCheckUpdates::AddDetailsLine(const QString& text, const QColor& color, int pointSize, bool boldUnderlined) {
    QTextDocument* document = m_ptxtUpdateDetails->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // A new line starts from the box's own look, not from the line above it.
    const QTextCharFormat plain;
    // Post-increment: the first line fills the document's existing empty block, so the box never
    // starts with a blank line; each later line opens a new block.
    if (m_nDetailsLines++ > 0)
        cursor.insertBlock(QTextBlockFormat(), plain);
    const int start = cursor.position();
    cursor.insertText(text, plain);

    // Selects from where this line began to the document's end, so the merge styles only the new
    // text.
    cursor.setPosition(start);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCharFormat look;
    look.setForeground(color);
    // pointSize is used in points directly here, unlike the panels, which pass it through
    // DesktopPoints.
    look.setFontPointSize(pointSize);
    look.setFontWeight(boldUnderlined ? QFont::Bold : QFont::Normal);
    look.setFontUnderline(boldUnderlined);
    cursor.mergeCharFormat(look);
}

void TfrmCheckUpdates::m_pcmdUpdateClick() {
    // accept() ends exec() with the flag already cleared, so the caller reads Cancelled() as
    // false.
    m_bCancelled = false;
    accept();
}

void TfrmCheckUpdates::m_pcmdCancelClick() {
    // reject() leaves m_bCancelled at its initial true.
    reject();
}
