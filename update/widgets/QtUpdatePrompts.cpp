#include "update/widgets/QtUpdatePrompts.h"

#include "update/widgets/TfrmCheckUpdates.h"
#include "update/widgets/TfrmDownloadUpdates.h"
#include "util/widgets/ErrorBox.h"

QtUpdatePrompts::QtUpdatePrompts(QWidget* parent) : m_pParent(parent) {}

void QtUpdatePrompts::ShowError(const std::string& message) {
    ShowErrorBox(m_pParent, message);
}

void QtUpdatePrompts::ShowUpToDate(const IAutoUpdate& current) {
    TfrmCheckUpdates dialog(current, true, m_pParent);
    dialog.exec();
}

bool QtUpdatePrompts::OfferNewVersion(const AutoUpdateCfg& descriptor) {
    TfrmCheckUpdates dialog(descriptor, false, m_pParent);
    dialog.exec();
    return !dialog.m_bCancelled;
}

bool QtUpdatePrompts::DownloadUpdates(const AutoUpdateCfg& descriptor) {
    TfrmDownloadUpdates dialog(descriptor, m_pParent);
    dialog.exec();
    return !dialog.m_bFailed;
}
