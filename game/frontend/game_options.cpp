#include "game/frontend/game_options.h"

#include <cstdint>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/setup_page.h"
#include "game/rules/message_senders.h"
#include "game/screens/options_summary.h"
#include "game/state/extra_options.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/data_dir.h"
#include "game/state/record_io.h"

namespace {

bool gRandomKind = false;

bool networkGame() { return playerCount() >= 2; }

void optionsChanged() {
    refreshOptionsSummaryOnTop();
    refreshSetupPage(false);
}

}  // namespace

void setRandomKindFlag(bool on) { gRandomKind = on; }
bool randomKindFlag() { return gRandomKind; }

void clearForbiddenOptions(GameOptions& o) {
    if (networkGame()) {
        o.byte[2] = uint8_t(o.byte[2] & ~0x01);
        o.byte[3] = uint8_t(o.byte[3] & ~0x03);
    }
    if (gRandomKind) o.byte[5] = uint8_t(o.byte[5] & ~0x3F);
}

bool loadGameOptions() {
    if (autoplayActive()) {
        // A player's files never change a harness run.
        applyOptionPreset(0, g.Options);
        return false;
    }
    if (!networkGame()) {
        const bool exists = xFileExists(kOptionsFile) != 0;
        const bool whole = exists && readGameOptionsFile(kOptionsFile, kFolderCurrent, g.Options);
        if (!whole) applyOptionPreset(0, g.Options);
        clearForbiddenOptions(g.Options);
        if (exists) readExtraOptionsFile(kExtraOptionsFile, kFolderCurrent, gExtraOptions);
        return whole;
    }
    if (ownPlayer() != 0) return false;  // the host's messages fill both blocks
    const bool whole = readGameOptionsFile(kNetOptionsFile, kFolderCurrent, g.Options);
    if (!whole) applyOptionPreset(1, g.Options);
    clearForbiddenOptions(g.Options);
    sendSetGameOptions(&g.Options);
    readExtraOptionsFile(kNetExtraOptionsFile, kFolderCurrent, gExtraOptions);
    sendSetOpt101Options(&gExtraOptions);
    return whole;
}

bool saveGameOptions() {
    if (autoplayActive() || g.campaignFlag) return false;
    const bool net = networkGame();
    const char* first = net ? kNetOptionsFile : kOptionsFile;
    const char* second = net ? kNetExtraOptionsFile : kExtraOptionsFile;
    if (!writeGameOptionsFile(first, kFolderCurrent, g.Options)) {
        xLog(0, "game options: %s could not be written\n", first);
        return false;
    }
    if (!writeExtraOptionsFile(second, kFolderCurrent, gExtraOptions))
        xLog(0, "game options: %s could not be written\n", second);
    return true;
}

void msgSetGameOptions(const GameOptions& options) {
    g.Options = options;
    clearForbiddenOptions(g.Options);
    optionsChanged();
}

void msgApplyOptionPreset(int preset) {
    applyOptionPreset(preset, g.Options);
    optionsChanged();
}

void msgSetTurnTimeLimit(int limit) {
    g.Options.byte[3] = uint8_t((g.Options.byte[3] & 0x07) | ((unsigned(limit) & 0x1F) << 3));
    optionsChanged();
}

void msgSetOpt101Options(const ExtraOptions& extra) {
    gExtraOptions = extra;
    optionsChanged();
}
