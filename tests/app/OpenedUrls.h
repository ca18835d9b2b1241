#pragma once

#include "app/Donate.h"

#include <QString>
#include <QUrl>
#include <vector>

// Records every address a click would open instead of starting a browser.
class OpenedUrls {
public:
    explicit OpenedUrls(bool succeed = true) {
        SetShellOpenHook([this, succeed](const QUrl& url) {
            urls.push_back(url.toString());
            return succeed;
        });
    }
    ~OpenedUrls() { SetShellOpenHook({}); }
    std::vector<QString> urls;
};
