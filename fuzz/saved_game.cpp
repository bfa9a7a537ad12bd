// The saved-game reader on arbitrary bytes. A saved game is 400 KB, so the
// input is taken twice: as a whole file, and as edits over a good save of a
// small game (a 4-byte length the file is cut to, then records of a 4-byte
// offset and a byte written there). A file the reader accepts is made the
// running game, which must then hold counts and indices that fit.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "fuzz/support/scratch_folder.h"
#include "game/rules/saved_game.h"
#include "game/rules/turn_order.h"
#include "game/state/data_dir.h"
#include "game/state/map_file.h"
#include "game/state/terrain_data.h"

namespace {

const std::vector<uint8_t>& goodSave() {
    static std::vector<uint8_t> bytes;
    if (!bytes.empty()) return bytes;
    xSetLogOutput([](const char*) {});
    registerGamePaths();
    setScenarioName("Fuzz");
    clearGameRecord();
    gMapHeader = mapHeaderFor(12, 10, 4);
    gTerrainTable = TerrainTable{};
    gTerrainTable.typeCount = 2;
    g.nCity = 2;
    for (int c = 0; c < 2; ++c) {
        g.City[c].x = int16_t(2 + 4 * c);
        g.City[c].y = 3;
        g.City[c].status = 1;
        g.City[c].owner = uint8_t(c);
    }
    for (SideRecord& s : g.Side) s.capital = s.homeCity = -1;
    g.Side[0].present = g.Side[1].present = 1;
    g.randomScenario = 1;
    g.Options.byte[3] = 0x08;  // a turn time limit: the time-left item is there
    TurnOrder::reset();
    bytes = layOutSavedGame("FUZZ", 0);
    return bytes;
}

void tryRead(const uint8_t* data, size_t size) {
    SavedGameImage image;
    if (readSavedGame(data, size, image) != 0) return;
    if (findBadIndex(*image.game, image.mapHeader.width, image.mapHeader.height)) __builtin_trap();
    commitSavedGame(image);
    if (findBadCount(g) || !mapHeaderFits(gMapHeader) || !gTurnOrder.indicesFit() || !gTerrainTable.countsFit())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder here;
    const std::vector<uint8_t>& good = goodSave();
    tryRead(data, size);

    // Edits aim at the items' beginnings (and anywhere in g), where the
    // checks are.
    namespace lay = savedgame;
    const size_t starts[] = {0, lay::kWorldTypeAt, lay::kScenarioAt, lay::kMapHeaderAt, lay::kMapCellsAt, lay::kGameAt,
                             lay::kGameAt + offsetof(GameRecord, City), lay::kGameAt + offsetof(GameRecord, Army),
                             lay::kTurnOrderAt, lay::kViewsAt, lay::kHistoryAt};
    constexpr size_t kStarts = sizeof starts / sizeof starts[0];
    std::vector<uint8_t> edited = good;
    if (size >= 4) {
        const uint32_t cut = tavr::getU32(data);
        for (size_t at = 4; at + 5 <= size; at += 5) {
            const size_t item = data[at] % kStarts;
            const uint32_t within = uint32_t(data[at + 1] | data[at + 2] << 8 | data[at + 3] << 16);
            const size_t pos = starts[item] + within % (item == 5 ? uint32_t(sizeof(GameRecord)) : 512u);
            if (pos < edited.size()) edited[pos] = data[at + 4];
        }
        if (cut < edited.size()) edited.resize(cut);
    }
    tryRead(edited.data(), edited.size());
    return 0;
}
