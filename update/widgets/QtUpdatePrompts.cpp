/*
 * Implements UpdatePrompts with modal dialogs over m_pParent: each prompt builds its dialog on the
 * stack, runs exec(), and turns the dialog's flags into the interface's answer.
 */
#include "update/widgets/QtUpdatePrompts.h"

#include "update/widgets/TfrmCheckUpdates.h"
#include "update/widgets/TfrmDownloadUpdates.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/QtText.h"

#include <QMessageBox>

QtUpdatePrompts::QtUpdatePrompts(QWidget* parent, std::function<void()> beforeEnd)
    : m_pParent(parent), m_beforeEnd(std::move(beforeEnd)) {}

void QtUpdatePrompts::ShowError(const std::string& message) {
    ShowErrorBox(m_pParent, message);
}

void QtUpdatePrompts::ShowUpToDate(const IAutoUpdate& current) {
    TfrmCheckUpdates dialog(current, true, m_pParent);
    dialog.exec();
}

bool QtUpdatePrompts::OfferNewVersion(const AutoUpdateCfg& descriptor, const UpdateOffer& offer) {
    TfrmCheckUpdates dialog(descriptor, false, m_pParent, offer);
    dialog.exec();
    // Cancelled() stays true unless Update was clicked, so Ok, Escape and the close box all
    // decline.
    return !dialog.Cancelled();
}

DownloadOutcome QtUpdatePrompts::DownloadUpdates(const AutoUpdateCfg& descriptor, const UpdateTrust& trust) {
    TfrmDownloadUpdates dialog(descriptor, trust, m_pParent);
    dialog.exec();
    // Cancelled is checked first because a cancelled run also leaves Failed() true.
    if (dialog.Cancelled())
        return DownloadOutcome::Cancelled;
    return dialog.Failed() ? DownloadOutcome::Failed : DownloadOutcome::Done;
}

void QtUpdatePrompts::PrepareToEnd(const std::string& version) {
    const QString program = QStringLiteral("Kordax Rarizu");
    //: %1 is the program's name, %2 the version being installed.
    QMessageBox box(QMessageBox::Information, program,
                    tr("%1 closes now to install version %2.").arg(program, ToQString(version)), QMessageBox::Ok,
                    m_pParent);
    box.exec();
    // Runs only after the box is dismissed; an exception from beforeEnd is not caught here and
    // leaves this method.
    if (m_beforeEnd)
        m_beforeEnd();
}
