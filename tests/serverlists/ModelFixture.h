#pragma once

#include "TempAppDir.h"
#include "config/IConfig.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerRows.h"
#include "serverlists/ServerLists.h"
#include "util/OwnerQueue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A model over in-memory rows and selector in a temporary application directory, with
// the thresholds 100/10 (green) and 200/30 (yellow) and series of 4 requests
// of 32 bytes, 1000 ms each, given to it rather than read from settings; the
// game query binds any free port. The settings file holds only the name of
// the list to show after loading a list file.
struct ModelFixture {
    explicit ModelFixture(ServerLists::Engines engines = ServerLists::Engines::QueryOnly,
                          const std::string& lastServerList = "") {
        dir.Write("KordaxVuraza.cfg", IConfig::Serialize({{"LastServerList", lastServerList}}));
        ServerLists::Hooks hooks;
        hooks.thresholds = [this] { return thresholds; };
        hooks.ping = [this] { return ping; };
        hooks.entryChanged = [this](ServerItem& entry) {
            if (entryChanged)
                entryChanged(entry);
        };
        lists = std::make_unique<ServerLists>(&selector, &view, queue.Poster(), engines, 0, std::move(hooks));
    }

    // Texts of a row: caption and the eleven cells.
    std::vector<std::string> RowTexts(int index) const {
        std::vector<std::string> texts;
        for (int c = 0; c < ServerRows::kColumns; ++c)
            texts.push_back(view.Text(index, c));
        return texts;
    }

    // Runs what the engines hand over until done() holds or the time is up; answers done().
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && std::chrono::steady_clock::now() < until)
            queue.RunPending(20);
        return done();
    }

    // What a game answer that changed an entry tells (nothing when unset).
    std::function<void(ServerItem&)> entryChanged;
    PingThresholds thresholds{100, 10, 200, 30};
    PingSettings ping{4, 32, 1000};
    TempAppDir dir;
    MemoryListSelector selector;
    ServerRows view;
    OwnerQueue queue;
    std::unique_ptr<ServerLists> lists;
};
