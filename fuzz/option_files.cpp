// The option and preference files on arbitrary bytes (the first byte picks
// the file): DATA\OPTIONS.DAT with DATA\OPT101.DAT after it (one machine),
// DATA\OPTIONS.NET with DATA\OPT101.NET (the host of a network game), a
// campaign's OPT<n>.DAT, DATA\PREF.DAT, VIDEO.INI and the rules file of the
// command line. What is read is applied as the game applies it (the
// options' summary, the preferences' levels and speeds); the video mode is
// 0-2, the preferences' levels stay within their tables, and the rules'
// limits stay within their ranges.
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/core/debug_log.h"
#include "engine/net/net_session.h"
#include "engine/platform/fonts.h"
#include "engine/platform/headless/headless_backend.h"
#include "fuzz/support/choice.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/frontend/game_options.h"
#include "game/rules/preference_messages.h"
#include "game/screens/options_summary.h"
#include "game/state/campaign_file.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/preferences.h"

namespace {

using fuzzsupport::put;

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});
    for (const char* folder : {"DATA", "CAMPAIGN/FUZZ"}) std::filesystem::create_directories(folder);
    registerGamePaths();
    setCampaignName("FUZZ");
    // A file set aside is said in a message box, measured in one pinned font
    // (as the other targets that measure text do).
    plat::setFontFileOverride("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

// The headless audio keeps every call it takes for the tests to read;
// applying the preferences sets the CD volume, so the record would grow by
// an entry with each preferences input, and each such input, leaving an
// allocation behind, would set off libFuzzer's leak check.
void forgetRecordedCalls() {
    if (plat::HeadlessBackend* h = plat::headless()) h->headlessAudio().clearCalls();
}

void summarise() {
    clearForbiddenOptions(g.Options);
    OptionsSummaryTexts t = optionsSummaryTexts(g.Options);
    if (t.garrisons.size() > 4096 || t.startCities.size() > 4096) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    const int which = fuzzsupport::takeChoice(data, size, 6);
    if (which < 0) return 0;
    clearGameRecord();
    switch (which) {
        case 0:
        case 1: {
            // The file, and the extra options' file from the same bytes
            // shifted, so either may be short or long.
            const bool net = which == 1;
            put(net ? "DATA/OPTIONS.NET" : "DATA/OPTIONS.DAT", data, size);
            put(net ? "DATA/OPT101.NET" : "DATA/OPT101.DAT", data + size / 2, size - size / 2);
            // A network game's host: two players, this machine index 0.
            xNetSession.playerCount = int16_t(net ? 2 : 1);
            xNetSession.ownIndex = 0;
            loadGameOptions();
            xNetSession.playerCount = 1;
            summarise();
            break;
        }
        case 2: {
            const int index = size ? data[0] % 12 : 0;
            put(("CAMPAIGN/FUZZ/" + campaignOptionsName(index)).c_str(), data, size);
            if (readCampaignOptions(index, g.Options)) summarise();
            break;
        }
        case 3: {
            put("DATA/PREF.DAT", data, size);
            loadPreferences();
            const MediaLevels& levels = preferredMediaLevels();
            (void)levels;
            const int speed = animationSpeed(gPreferences);
            if (speed < 0 || speed > 3) __builtin_trap();
            AnimationPair pair = animationPairForSpeed(speed);
            (void)pair;
            break;
        }
        case 4: {
            put("VIDEO.INI", data, size);
            const int mode = readVideoMode();
            if (mode < 0 || mode > 2) __builtin_trap();
            break;
        }
        case 5: {
            put("RULES.INI", data, size);
            setDefaultRules(nullptr);
            readRulesFile("RULES.INI");
            const GameRules& r = gGameRules;
            if (r.MaxHeroesPerSide < 0 || r.MaxHeroesPerSide > 5) __builtin_trap();
            for (const RulePair* p :
                 {&r.FinalBonusLimit, &r.MoraleFearLimit, &r.LeadershipChaosLimit, &r.FortifySiegeLimit})
                if (p->low < -10 || p->low > 0 || p->high < 0 || p->high > 10) __builtin_trap();
            break;
        }
    }
    forgetRecordedCalls();
    return 0;
}
