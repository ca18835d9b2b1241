/*
 * Shows a failure in a critical box titled with the application name, its message said in the
 * player's language; RunGuarded catches everything a handler throws and sends it there.
 */
#include "util/widgets/ErrorBox.h"

#include "platform/KordaxError.h"
#include "util/widgets/EngineWords.h"
#include "util/widgets/QtText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

void ShowErrorBox(QWidget* owner, const std::string& message) {
    // Goes one level up only: a hidden owner with a parent gives way to that parent.
    if (owner && !owner->isVisible() && owner->parentWidget())
        owner = owner->parentWidget();
    QMessageBox::critical(owner, QApplication::applicationName(), InPlayersLanguage(message), QMessageBox::Ok);
}

void RunGuarded(QWidget* owner, const std::function<void()>& body) {
    try {
        body();
    } catch (const KordaxError& e) {
        // Caught first so that its own Message() is shown.
        ShowErrorBox(owner, e.Message());
    } catch (const std::exception& e) {
        ShowErrorBox(owner, e.what());
    } catch (...) {
        // The fallback text is translated here, outside the EngineWords list.
        ShowErrorBox(owner, FromQString(QCoreApplication::translate("ErrorBox", "Unhandled exception !")));
    }
}
