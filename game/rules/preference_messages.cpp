/*
 * Moves the preferences between the file on disk, the global block, the media layer and the other
 * machines of a game. loadPreferences fills gPreferences and hands it to applyPreferences, which
 * sets sound, music and animation and ends by broadcasting the shared part. The broadcast reads
 * gPreferences and gCombatOptions, not the argument, so a caller must store new values there
 * before applying them. msgSetPreferences is the receiving end: it writes the globals directly and
 * sends nothing on.
 */
#include "game/rules/preference_messages.h"

#include <algorithm>
#include <cstring>

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/media/media.h"
#include "game/rules/message_senders.h"
#include "game/state/combat_options.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"

void sendPreferencesToPlayers() {
    if (ownPlayer() != 0 || playerCount() < 2) return;
    SharedPreferenceBytes bytes{};
    bytes.computerSpeed = gPreferences.computerSpeed;
    // flag[0] stays out of the message: the copy starts at flag[1] here and in msgSetPreferences,
    // and the two must agree.
    std::memcpy(bytes.combatFlag, gCombatOptions.flag + 1, sizeof bytes.combatFlag);
    sendSetPreferences(animationSpeed(gPreferences), &bytes, gCombatOptions.modeA, gCombatOptions.modeB,
                       gCombatOptions.delay);
}

void applyPreferences(const Preferences& p) {
    const MediaLevels& levels = setPreferredMediaLevels(p);
    // Every sound plays at its own volume plus this offset; the CD volume
    // goes to the CD audio devices at once and to every track started later.
    xMediaList.soundVolumeOffset = levels.soundOffset;
    xMediaList.xSetCdVolume(levels.musicVolume);

    if (presenter().mainScreenOpen()) {
        if (p.flags & kPrefMusic) presenter().playMusic(1, -1, 0);
        else presenter().stopMusic();
    }

    // A network client animates at the host's speed (message 414).
    if (ownPlayer() == 0) {
        gAnimationPair = animationPairForSpeed(animationSpeed(p));
        gAnimationPhase = 0;
    }
    sendPreferencesToPlayers();
}

void msgSetPreferences(int speed, const SharedPreferenceBytes& bytes, int modeA, int modeB, int delay) {
    speed &= 3;
    // Only the two speed bits are replaced; the other flags, such as music, keep this machine's
    // setting.
    gPreferences.flags = uint8_t((gPreferences.flags & ~(3u << kPrefSpeedShift)) | unsigned(speed << kPrefSpeedShift));
    gAnimationPair = animationPairForSpeed(speed);
    gPreferences.computerSpeed = bytes.computerSpeed;
    std::memcpy(gCombatOptions.flag + 1, bytes.combatFlag, sizeof bytes.combatFlag);
    // Clamped as int before narrowing: 65537 becomes 3, where narrowing first would have made it
    // 1.
    gCombatOptions.modeA = int16_t(std::clamp(modeA, 0, 3));
    gCombatOptions.modeB = int16_t(std::clamp(modeB, 0, 3));
    gCombatOptions.delay = int16_t(std::clamp(delay, 0, 10));
}

void loadPreferences() {
    xcFile f;
    if (!f.xOpen(kPreferencesFile, xFILE_READ, 0)) {
        gPreferences = defaultPreferences();
    } else {
        // The bytes the file holds go over the block; the rest stay.
        uint8_t bytes[sizeof(Preferences)];
        tavr::storeRecord(bytes, gPreferences);
        uint32_t got = 0;
        // A read may return less than asked, so it repeats until the block is full or a read gives
        // nothing.
        while (got < sizeof bytes) {
            uint32_t n = f.xRead(bytes + got, uint32_t(sizeof bytes) - got);
            if (n == 0) break;
            got += n;
        }
        tavr::loadRecord(gPreferences, bytes, sizeof bytes);
    }
    applyPreferences(gPreferences);
}
