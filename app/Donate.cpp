#include "app/Donate.h"
#include "util/widgets/ErrorBox.h"

#include "platform/KordaxError.h"
#include "util/widgets/QtText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>

#include <utility>

namespace {
// Placeholder on a reserved example domain until the project has a real donation account.
constexpr char kDonationPage[] = "https://payments.example.com/donate?business=halvek%40example.org&currency_code=USD";

ShellOpenHook& Hook() {
    static ShellOpenHook hook;
    return hook;
}
}  // namespace

QUrl DonationPageUrl() {
    return QUrl(QString::fromLatin1(kDonationPage));
}

void ShellOpen(const QUrl& url) {
    const bool opened = Hook() ? Hook()(url) : QDesktopServices::openUrl(url);
    // A click that silently does nothing leaves the user guessing; say so instead.
    if (!opened)
        throw KordaxError(
            FromQString(QCoreApplication::translate("Donate", "Unable to open %1 !").arg(url.toString())));
}

void SetShellOpenHook(ShellOpenHook hook) {
    Hook() = std::move(hook);
}

void OpenDonationPage(QWidget* parent) {
    try {
        ShellOpen(DonationPageUrl());
    } catch (const KordaxError& e) {
        ShowErrorBox(parent, e.Message());
    }
}
