#pragma once

#include "TempAppDir.h"
#include "config/IConfig.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerLists.h"
#include "util/OwnerQueue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A model over in-memory views in a temporary application directory whose
// settings hold the thresholds 100/10 (green) and 200/30 (yellow).
struct ModelFixture {
    explicit ModelFixture(ServerLists::Engines engines = ServerLists::Engines::QueryOnly,
                          const std::string& lastServerList = "") {
        std::vector<IConfig::Entry> entries = {
            {"PingGreenMaxPing", "100"}, {"PingGreenMaxLoss", "10"}, {"PingYellowMaxPing", "200"},
            {"PingYellowMaxLoss", "30"}, {"PingNumberOfPings", "4"}, {"PingNumberOfBytesInPing", "32"},
            {"PingTimeOutPing", "1000"}, {"DefaultPort", "0"},       {"LastServerList", lastServerList},
        };
        dir.Write("KordaxVuraza.cfg", IConfig::Serialize(entries));
        lists = std::make_unique<ServerLists>(&selector, &view, queue.Poster(), engines);
    }

    // Texts of a row: caption and the eleven cells.
    std::vector<std::string> RowTexts(int index) const {
        std::vector<std::string> texts;
        for (int c = 0; c < IServerListView::kColumns; ++c)
            texts.push_back(view.Text(view.RowAt(index), c));
        return texts;
    }

    // Runs what the engines hand over until done() holds or the time is up; answers done().
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && std::chrono::steady_clock::now() < until)
            queue.RunPending(20);
        return done();
    }

    TempAppDir dir;
    MemoryListSelector selector;
    MemoryServerView view;
    OwnerQueue queue;
    std::unique_ptr<ServerLists> lists;
};
