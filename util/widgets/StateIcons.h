#pragma once

#include <QIcon>

// The picture behind an index of the small image list (util/StateImages.h);
// a null icon for any other index.
QIcon StateIcon(int index);
