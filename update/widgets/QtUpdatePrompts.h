#pragma once

#include "update/UpdateCheck.h"

#include <QCoreApplication>

#include <functional>

class QWidget;

// What an update check shows, as the program's own windows: the error box and
// the update dialogs, each run modally over the parent window.
class QtUpdatePrompts : public UpdatePrompts {
    Q_DECLARE_TR_FUNCTIONS(QtUpdatePrompts)

public:
    // beforeEnd: what the program saves before it ends for an update (the
    // server lists, as a normal exit would); it may raise to stop the update.
    explicit QtUpdatePrompts(QWidget* parent, std::function<void()> beforeEnd = {});

    void ShowError(const std::string& message) override;
    void ShowUpToDate(const IAutoUpdate& current) override;
    bool OfferNewVersion(const AutoUpdateCfg& descriptor, const UpdateOffer& offer) override;
    DownloadOutcome DownloadUpdates(const AutoUpdateCfg& descriptor, const UpdateTrust& trust) override;
    // Says that the program closes now to install the version, then saves.
    void PrepareToEnd(const std::string& version) override;

private:
    QWidget* m_pParent;
    std::function<void()> m_beforeEnd;
};
