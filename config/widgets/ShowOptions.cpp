// IConfig lives in the core library, which knows no widgets; its dialog entry
// point is defined here, in the GUI library.
#include "config/IConfig.h"
#include "config/widgets/TfrmConfig.h"

#include <QApplication>

bool IConfig::ShowOptions() {
    TfrmConfig dialog(QApplication::activeWindow(), *this);
    dialog.exec();
    // Only Ok clears the flag; Cancel, Escape and the close box leave the file alone.
    if (dialog.Cancelled())
        return false;
    Save();
    return true;
}
