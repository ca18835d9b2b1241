#pragma once

#include <QUrl>

#include <functional>

class QWidget;

// Behind the header button Donate and the install note's donation button: the
// page opens in the user's browser.
void OpenDonationPage(QWidget* parent);  // the Donate command; failures shown in an error box

// The donation page: a payment service's page for a donation in US dollars.
QUrl DonationPageUrl();

// Opens a web page or a mail address with the desktop's handler. The desktop
// answers false when it found none; that fails with "Unable to open <address> !"
// in the player's language.
void ShellOpen(const QUrl& url);

// Replaces the desktop's handler for every ShellOpen (tests watch the addresses
// instead of launching a browser); the hook answers whether the open worked.
// An empty hook restores the desktop's handler.
using ShellOpenHook = std::function<bool(const QUrl&)>;
void SetShellOpenHook(ShellOpenHook hook);
