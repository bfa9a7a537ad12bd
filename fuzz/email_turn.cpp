// An e-mail game's outside input: the two tally files, and a turn file's
// e-mail part (game name, passwords, side to move). Each input (by the low
// bit of its last byte) is taken either as tally files' bytes (DATA\THN3.REG and PICTS\PICTS.DAT, split at its
// first byte) that a count and an update must survive, or as edits over a
// good turn file's e-mail block, password records and turn order (records
// of a 2-byte offset and a byte written there). A turn file the reader
// accepts must name files with a plain name and hand the turn to a side
// 0-7, and an older password record of its side to move is checked.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/platform/files.h"
#include "fuzz/support/scratch_folder.h"
#include "game/rules/email_password.h"
#include "game/rules/email_tally.h"
#include "game/rules/email_turn.h"
#include "game/rules/saved_game.h"
#include "game/rules/turn_order.h"
#include "game/state/data_dir.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"

namespace {

const std::vector<uint8_t>& goodTurn() {
    static std::vector<uint8_t> bytes;
    if (!bytes.empty()) return bytes;
    xSetLogOutput([](const char*) {});
    registerGamePaths();
    setScenarioName("Fuzz");
    clearGameRecord();
    gMapHeader = mapHeaderFor(12, 10, 4);
    gTerrainTable = TerrainTable{};
    gTerrainTable.typeCount = 2;
    for (SideRecord& s : g.Side) s.capital = s.homeCity = -1;
    g.Side[0].present = g.Side[1].present = 1;
    g.Side[0].control = g.Side[1].control = kControlHuman;
    g.Options.byte[3] = 0x01;
    rec::setName(g.EmailGame.gameName, "duel");
    g.emailGameId = 77;
    for (size_t i = 0; i < 16; ++i) g.Password[1][i] = char(~(i < 3 ? "Old"[i] : 0));
    gSaveHeader.gameType = kGameEmail;
    TurnOrder::reset();
    TurnOrder::advance();
    bytes = layOutSavedGame("FUZZ", 0);
    return bytes;
}

void tallies(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const size_t split = std::min<size_t>(data[0], size - 1);
    plat::makeDir("DATA");
    plat::makeDir("PICTS");
    plat::writeFileAtomic(kTallyFiles[0], data + 1, split);
    plat::writeFileAtomic(kTallyFiles[1], data + 1 + split, size - 1 - split);
    EmailGameRecord block{};
    rec::setName(block.gameName, "duel");
    g.emailGameId = 77;
    const int before = readResultCount("duel", 77, 1, kTallyLoads);
    updateResultsFile(block, 1, kTallyLoads);
    if (readResultCount("duel", 77, 1, kTallyLoads) != std::min(before + 1, 32767)) __builtin_trap();
    for (const char* file : kTallyFiles) {
        std::vector<uint8_t> after;
        if (plat::readWholeFile(file, after, kTallyMaxBytes) && after.size() % sizeof(EmailTallyRecord) != 0)
            __builtin_trap();
    }
}

void turnFile(const uint8_t* data, size_t size) {
    std::vector<uint8_t> edited = goodTurn();
    const size_t game = savedgame::kGameAt;
    const size_t starts[] = {game + offsetof(GameRecord, EmailGame), game + offsetof(GameRecord, Password),
                             game + sizeof(GameRecord)};
    for (size_t at = 0; at + 3 <= size; at += 3) {
        const size_t pos = starts[data[at] % 3] + data[at + 1] % 160;
        if (pos < edited.size()) edited[pos] = data[at + 2];
    }
    SavedGameImage image;
    if (readSavedGame(edited.data(), edited.size(), image) != 0) return;
    if (emailGameNameOf(image.game->EmailGame).empty()) __builtin_trap();
    PasswordLock lock;
    lock.side = image.turnOrder.currentSide;
    if (lock.side < 0 || lock.side > 7) __builtin_trap();
    lock.gameId = image.game->emailGameId;
    std::memcpy(lock.record, image.game->Password[lock.side], sizeof lock.record);
    // The older form only: a hash per input would be slow.
    if (passwordForm(lock.record) == kPasswordInverted) passwordMatches(lock.record, lock.gameId, lock.side, "Old");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder here;
    goodTurn();
    // One part per input (the tally's file writes are the slow part).
    if (size > 0 && (data[size - 1] & 1)) tallies(data, size);
    else turnFile(data, size);
    return 0;
}
