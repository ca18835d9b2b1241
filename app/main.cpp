#include "config/IConfig.h"
#include "util/KordaxError.h"
#include "util/PendingMessages.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kordax Rarizu");
    SetPendingMessagesHandler([] { QCoreApplication::processEvents(); });

    int width = 0, height = 0;
    try {
        width = IConfig::Instance().GetInt("Width");
        height = IConfig::Instance().GetInt("Height");
    } catch (const KordaxError& e) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(e.Message()));
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QApplication::applicationName());
    window.resize(width, height);
    window.show();
    return app.exec();
}
