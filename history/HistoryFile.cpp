#include "history/HistoryFile.h"
