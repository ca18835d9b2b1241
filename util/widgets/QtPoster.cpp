/*
 * Builds a poster queuing each task onto the application object's event loop.
 */
#include "util/widgets/QtPoster.h"

#include <QCoreApplication>
#include <QMetaObject>

PostToOwner QtPoster() {
    return [](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    };
}
