#include "history/HistoryRing.h"
