#pragma once

#include "serverlists/ServerItem.h"

// Puts an entry's game query into a state the tests need without a server:
// waiting for its answer, or not.
struct ServerItemProbe {
    static void SetQueryPending(ServerItem& entry, bool pending) { entry.m_bQueryPending = pending; }
};

// Where a value's text keeps its bytes: a view into its list's arena, or its own.
struct ServerTextProbe {
    static bool IsView(const ServerText& text) { return text.Tag() == ServerText::kView; }
};
