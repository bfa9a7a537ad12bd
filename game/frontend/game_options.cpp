#include "game/frontend/game_options.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/platform/files.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/setup_page.h"
#include "game/frontend/start_notice.h"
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

// The names an options file is set aside under, one after another: <name>.BAD,
// then <name>.BAD2 to <name>.BAD99, so one set aside before is never
// overwritten.
constexpr int kMostSetAside = 99;

std::string setAsideName(const char* name, int k) {
    return std::string(name) + ".BAD" + (k > 1 ? std::to_string(k) : std::string());
}

// Moves the file under the first free set-aside name; "" when every name is
// taken or the move cannot be made (the file then stays where it is).
std::string setAside(const char* name) {
    for (int k = 1; k <= kMostSetAside; ++k) {
        const std::string aside = setAsideName(name, k);
        if (plat::moveFileNoReplace(name, aside)) return aside;
        if (plat::fileExists(aside) || plat::isDirectory(aside)) continue;
        return "";  // the name is free and the move failed all the same
    }
    return "";
}

// Reads an options file of the current folder. One that is there but cannot
// be taken as it is (not a plain file, another size than the record's, or a
// value outside its range) is set aside beside it, nothing lost, with a
// notice; the set-up then uses the defaults. True when `out` holds the file.
bool readOptionsOrSetAside(const char* name, GameOptions& out) {
    std::string wrong;
    switch (readGameOptionsFile(name, kFolderCurrent, out, &wrong)) {
        case OptionsFileRead::Whole: return true;
        case OptionsFileRead::Missing: return false;  // the defaults, as always
        default: break;
    }
    const std::string aside = setAside(name);
    reportBadStart(std::string("the options file ") + name + " is not used: " + wrong + "; " +
                   (aside.empty() ? std::string("it stays where it is") : "it is kept as " + aside) +
                   ", and the default options are used");
    return false;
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
        // The extra options go with an options file that was there, also
        // one set aside: they are a file of their own, checked as read.
        const bool exists = xFileExists(kOptionsFile) != 0;
        const bool whole = readOptionsOrSetAside(kOptionsFile, g.Options);
        if (!whole) applyOptionPreset(0, g.Options);
        clearForbiddenOptions(g.Options);
        if (exists) readExtraOptionsFile(kExtraOptionsFile, kFolderCurrent, gExtraOptions);
        return whole;
    }
    if (ownPlayer() != 0) return false;  // the host's messages fill both blocks
    const bool whole = readOptionsOrSetAside(kNetOptionsFile, g.Options);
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
