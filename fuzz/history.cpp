// HISTORY.DAT on arbitrary bytes, as a saved game or an e-mail turn carries
// it: the saved game's check, then the readers of the reports, the graphs
// and the replay over a small game (three cities, turn 1-40 from the
// input), the event block walked and every event put into words. Owners are
// a side, none or a city gone; every walk stays inside the block; an event
// line ends within the text limit.
//
// Input: one byte for the turn, one for the city count (0-3, 4 and up
// through the whole table), then the file.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/screens/history_graphs.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/history.h"
#include "game/state/history_walk.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/turn_order_record.h"

namespace {

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});
    std::filesystem::create_directories("SCENARIO/FUZZ");
    registerGamePaths();
    setScenarioName("FUZZ");
    static NoPictures none;
    setPictureService(&none);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    if (size < 2) return 0;
    clearGameRecord();
    const int turn = 1 + data[0] % 40;
    g.nCity = int16_t(data[1] < 4 ? data[1] : kCities);
    for (int c = 0; c < g.nCity; ++c) {
        g.City[c].status = 1;
        g.City[c].owner = uint8_t(c % 9);
        rec::setName(g.City[c].name, "Town");
    }
    g.Side[0].present = g.Side[0].playing = 1;
    setCurrentTurn(turn);
    data += 2;
    size -= 2;

    // As a saved game: the bytes are taken only when they fit the game.
    std::vector<uint8_t> bytes(data, data + size);
    const BestEventRecord table[8][kBestEventSlots] = {};
    if (historyBytesFit(data, size, g.nCity)) loadHistory(bytes, table);
    fuzzsupport::put(kHistoryFile, data, size);  // as a file left in the folder

    const int cities = g.nCity;
    std::vector<uint8_t> owners(size_t(turn) * size_t(cities) + 1);
    readHistoryCityOwners(owners.data(), turn);
    std::vector<int32_t> values(size_t(turn) * 8);
    readHistoryGold(values.data(), turn);
    readHistoryPower(values.data(), turn);
    readHistoryCityCounts(values.data(), turn);

    const std::vector<uint8_t> block = readHistoryEvents();
    size_t walked = 0;
    for (const HistoryTurnEvents& t : walkHistoryEvents(block, turn)) {
        if (t.count != int(t.events.size())) __builtin_trap();
        walked += 6 + 28 * t.events.size();
        for (const BestEventRecord& e : t.events)
            if (historyEventLine(e).size() > 4096) __builtin_trap();
    }
    if (walked > block.size()) __builtin_trap();
    return 0;
}
