#pragma once

#include "util/OwnerQueue.h"

// Hands the engines' tasks to the window thread's event loop (queued, never
// run inside the post itself).
PostToOwner QtPoster();
