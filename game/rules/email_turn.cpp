/*
 * Carries an e-mail game's turn to the next player as two files sharing one base name.
 * `handOverEmailTurn` builds the name from the game, side and turn, saves the game, then has the
 * covering text written, which also opens the dialog; a failed step ends in a notice instead. A
 * game name that cannot name a file yields an empty string, which passes through the name builder
 * and stops the hand-over before anything is written. The base name of the last success is kept in
 * gLastTurnFile.
 */
#include "game/rules/email_turn.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "game/rules/saved_game.h"
#include "game/rules/turn_order.h"
#include "game/state/data_dir.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"

namespace {

std::string gLastTurnFile;

const char* emailText(int variant) {
    if (!xTextTable.xIsLoaded()) return "";
    const char* t = xTextTable.xGetText(kEmailTurnText, variant);
    return t ? t : "";
}

}  // namespace

int32_t newEmailGameId() {
    // The mask clears the sign bit, so the id lies in 1 to 2147483647 once 0 has become 1.
    int32_t id = int32_t(localSeed32() & 0x7fffffff);
    if (id == 0) id = 1;
    g.emailGameId = id;
    return id;
}

std::string emailGameName() { return emailGameNameOf(g.EmailGame); }

std::string emailGameNameOf(const EmailGameRecord& block) {
    const char(&field)[9] = block.gameName;
    if (!rec::nameTerminated(field) || !field[0]) return "";
    char cleaned[sizeof field];
    // Works on a copy because cleanFileName edits its argument in place; a name that comes back
    // different is refused, not repaired.
    std::memcpy(cleaned, field, sizeof field);
    cleanFileName(cleaned);
    if (std::strcmp(cleaned, field) != 0 || !isPlainName(field)) return "";
    return field;
}

std::string makeTurnFileName(int side, int turn) {
    const std::string game = emailGameName();
    if (game.empty()) return "";
    char name[48];
    // Side 0 on turn 12 of a game named ABC gives ABC_P1_T12.
    std::snprintf(name, sizeof name, "%s_P%d_T%d", game.c_str(), side + 1, turn);
    return name;
}

std::string emailShownFile(const std::string& baseName, const char* extension) {
    std::string folder = saveFolderOf(kGameEmail).folder;
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder + " \\ " + baseName + extension;
}

std::string emailCoveringText(int side, const std::string& baseName) {
    // Both stay empty for a side out of range, which leaves two blank lines in the text.
    std::string player, address;
    if (side >= 0 && side < kSides) {
        player = rec::nameOf(g.EmailGame.playerName[side]);
        address = rec::nameOf(g.EmailGame.address[side]);
    }
    const char* lines[] = {emailText(0), "", emailText(1), emailText(2), "", player.c_str(), address.c_str(), "",
                           emailText(3), ""};
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    text += emailShownFile(baseName, saveFolderOf(kGameEmail).extension) + "\r\n";
    return text;
}

bool writeEmailTurn(int side, const std::string& baseName) {
    const std::string text = emailCoveringText(side, baseName);
    const std::string path = saveFolderOf(kGameEmail).folder + baseName + kEmailCoverExtension;
    // The empty test runs first, so no file bearing just an extension is written.
    if (baseName.empty() || !plat::writeFileAtomic(path, text.data(), text.size())) {
        xLog(0, "e-mail turn: %s could not be written\n", path.c_str());
        return false;
    }
    presenter().openEmailTurnScreen(side, baseName.c_str());
    return true;
}

bool handOverEmailTurn(int side) {
    const std::string base = makeTurnFileName(side, currentTurn());
    // Each step runs only if the one before succeeded, so the dialog opens after msgSaveGame has
    // reported success. A covering text that fails leaves the saved game on disk.
    if (!base.empty() && msgSaveGame(base.c_str(), 0) && writeEmailTurn(side, base)) {
        xLog(0, "e-mail turn: %s for side %d\n", saveFileOf(kGameEmail, base).c_str(), side);
        gLastTurnFile = base;
        return true;
    }
    xLog(0, "e-mail turn: the turn of side %d could not be written\n", side);
    presenter().openNoticeScreen(emailText(kEmailTurnNotWritten), nullptr);
    return false;
}

const std::string& lastEmailTurnFile() { return gLastTurnFile; }
