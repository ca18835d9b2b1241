#pragma once

#include "update/UpdateCheck.h"

class QWidget;

// What an update check shows, as the program's own windows: the error box and
// the update dialogs, each run modally over the parent window.
class QtUpdatePrompts : public UpdatePrompts {
public:
    explicit QtUpdatePrompts(QWidget* parent);

    void ShowError(const std::string& message) override;
    void ShowUpToDate(const IAutoUpdate& current) override;
    bool OfferNewVersion(const AutoUpdateCfg& descriptor) override;
    bool DownloadUpdates(const AutoUpdateCfg& descriptor) override;

private:
    QWidget* m_pParent;
};
