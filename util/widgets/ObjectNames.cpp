/*
 * Sets each listed object's name in list order; a null object throws a logic_error naming its
 * member, after the objects before it are already named.
 */
#include "util/widgets/ObjectNames.h"

#include <QLatin1String>
#include <QObject>

#include <stdexcept>
#include <string>

void NameObjects(std::initializer_list<std::pair<QObject*, const char*>> names) {
    for (const auto& [object, name] : names) {
        if (!object)
            throw std::logic_error(std::string("the control ") + name + " is named before it is made");
        object->setObjectName(QLatin1String(name));
    }
}
