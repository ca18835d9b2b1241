// The answer reader and the game-name cleaning over arbitrary bytes. The first
// byte picks the path, so one corpus drives both and their meeting point.
#include "query/VexaAnswer.h"
#include "serverlists/GameInfoText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        // Any bytes as a datagram: only 264 of them make an answer.
        const auto answer = DecodeVexaAnswer(data, size);
        if (answer.has_value() != (size == kVexaAnswerSize))
            std::abort();
        if (answer) {
            if (answer->gameName.empty() || answer->gameName.size() > 15 ||
                answer->gameName.find('&') != std::string::npos || answer->version.size() < 8)
                std::abort();
            GameInfoText::CleanGameName(answer->gameName);
            GameInfoText::GameTypeName(answer->gameType);
        }
    } else if (mode == 1) {
        // Any text as a name: it ends (an unclosed tag included), never grows,
        // and keeps no bracket, quote or outer blank.
        const std::string name(reinterpret_cast<const char*>(data), size);
        const std::string clean = GameInfoText::CleanGameName(name);
        if (clean.size() > name.size() || clean.find_first_of("<>\"") != std::string::npos ||
            (!clean.empty() && (clean.front() == ' ' || clean.back() == ' ' || clean.front() == '\t')))
            std::abort();
    } else {
        // A state through the encoder and back: the fields survive the low-bit packing.
        if (size < 7)
            return 0;
        VexaServerState s;
        s.players = data[0] % 200;
        s.maxPlayers = data[1] % 200;
        s.gameType = data[2];
        s.dedicated = data[3] & 1;
        s.version[0] = data[4];
        s.version[1] = data[5];
        s.version[2] = data[6];
        s.name.assign(reinterpret_cast<const char*>(data + 7), size - 7);
        const auto answer = DecodeVexaAnswer(EncodeVexaAnswer(s, size));
        if (!answer || answer->gameType != s.gameType || answer->dedicated != s.dedicated ||
            answer->players != std::to_string(s.players) + "/" + std::to_string(s.maxPlayers))
            std::abort();
    }
    return 0;
}
