/*
 * Edits the live preferences directly while the dialog is open, with a copy taken beforehand as
 * the way back. Two tables tie the check boxes to flag bits or to whole bytes, and the same tables
 * drive showing, enabling and storing them. Opening copies, opens, fills and enables; after that
 * prefsEvent writes each change into gPreferences, and OK or Cancel decides whether the changes or
 * the copy remain.
 */
#include "game/screens/preferences_dialog.h"

#include "engine/gfx/bmap.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/combat_options_dialog.h"
#include "game/rules/preference_messages.h"
#include "game/state/preferences.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/machine_context.h"
#include "game/screens/sound_cues.h"

namespace {

enum : int32_t {
    kCancel = 1,
    kCombat = 2,
    kComputerSpeed = 3,
    kGroupA = 4,
    kGroupB = 5,
    kArmySounds = 6,
    kMusic = 7,
    kSound = 8,
    kFirstSpeed = 9,  // 9..12: speed 0..3
    kOk = 13,
    kSoundVolume = 14,
    kMusicVolume = 15,
    kEdgeScroll = 22,
    kMapAnimation = 24,
    kFastScroll = 25,
};

// The preferences as they stood at opening; Cancel writes them back over the live ones.
Preferences gKept{};

struct FlagCheck {
    int32_t id;
    uint8_t bit;
};
// Switches that share the one flags byte, a bit each. A box added here is shown, enabled and
// stored without further code.
constexpr FlagCheck kFlagChecks[] = {
    {kSound, kPrefSound}, {kMusic, kPrefMusic}, {kGroupA, kPrefSoundGroupA},
    {kArmySounds, kPrefArmySounds}, {kGroupB, kPrefSoundGroupB},
};

struct ByteCheck {
    int32_t id;
    uint8_t Preferences::*byte;
};
// Switches that have a whole byte to themselves, reached through a member pointer.
constexpr ByteCheck kByteChecks[] = {
    {kComputerSpeed, &Preferences::computerSpeed},
    {kEdgeScroll, &Preferences::mainScreen7},
    {kMapAnimation, &Preferences::mapView13},
    {kFastScroll, &Preferences::mainScreen14},
};

void showPreferences() {
    const Preferences& p = gPreferences;
    for (const FlagCheck& c : kFlagChecks) xSetCtrlCheck(c.id, (p.flags & c.bit) ? 1 : 0);
    for (const ByteCheck& c : kByteChecks) xSetCtrlCheck(c.id, p.*c.byte ? 1 : 0);
    // The four radio buttons follow the speeds in order, so speed 2 turns on control 11.
    xSetRadioOn(kFirstSpeed + animationSpeed(p));
    xSetSliderPos(kMusicVolume, p.musicVolume);
    xSetSliderPos(kSoundVolume, p.soundVolume);
}

void prefsRefresh(xcScreen*) {
    // A non-zero own player is a network client, which may not change the speed or the
    // computer-turn switch because they belong to the host.
    const bool client = ownPlayer() != 0;
    for (int32_t id : {kCancel, kCombat, kOk}) xSetCtrlState(id, 0);
    for (const FlagCheck& c : kFlagChecks) xSetCtrlState(c.id, 0);
    for (const ByteCheck& c : kByteChecks) xSetCtrlState(c.id, c.id == kComputerSpeed && client ? 2 : 0);
    for (int i = 0; i < 4; ++i) xSetCtrlState(kFirstSpeed + i, client ? 2 : 0);
    xScreenStack.xRedrawDirty();
}

// The bit operations are done in int, hence the cast back to a byte. The other bits, including the
// speed stored in the same byte, stay as they were.
void setFlag(uint8_t bit, bool on) {
    gPreferences.flags = uint8_t(on ? gPreferences.flags | bit : gPreferences.flags & ~bit);
}

uint16_t prefsEvent(xcEvent* ev) {
    Preferences& p = gPreferences;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kOk) {
                xScreenStack.xClosePopup();
                applyPreferences(p);
                savePreferences();
                // Applying is followed by an explicit stop when the music bit is off, here and at
                // the music switch.
                if (!(p.flags & kPrefMusic)) stopMusic();
            } else if (ev->id == kCancel) {
                xScreenStack.xClosePopup();
                // p refers to gPreferences, so this assignment restores the whole live record.
                // Applying it afterwards takes back volumes and music that were already changed
                // while the dialog was open.
                p = gKept;
                applyPreferences(p);
            } else if (ev->id == kCombat) {
                openCombatOptionsScreen();
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            for (const FlagCheck& c : kFlagChecks)
                if (c.id == ev->id) setFlag(c.bit, xGetCtrlCheck(c.id) != 0);
            // The comparison stores exactly 0 or 1, whatever non-zero value the box reports.
            for (const ByteCheck& c : kByteChecks)
                if (c.id == ev->id) p.*c.byte = uint8_t(xGetCtrlCheck(c.id) != 0);
            if (ev->id == kMusic) {
                // Music starts or stops at once.
                applyPreferences(p);
                if (!(p.flags & kPrefMusic)) stopMusic();
            }
            return 0;
        case xEV_RADIO_CHOSEN:
            if (ev->id >= kFirstSpeed && ev->id < kFirstSpeed + 4) {
                // The speed takes the top two bits of the flags. The mask empties them first;
                // without it, choosing speed 2 over speed 1 would merge the bits into 3. Control
                // 11 gives 11 - 9 = 2.
                p.flags = uint8_t((p.flags & 0x3F) | ((ev->id - kFirstSpeed) << kPrefSpeedShift));
                xScreenStack.xRedrawDirty();
            }
            return 0;
        case xEV_SLIDER:
            if (ev->id == kMusicVolume) p.musicVolume = xGetSliderPos(kMusicVolume);
            else if (ev->id == kSoundVolume) p.soundVolume = xGetSliderPos(kSoundVolume);
            else return 0;
            // Reached for the two volume sliders only, since any other slider has returned above.
            applyPreferences(p);
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            // The screenshot key; help on a control in the message box.
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void dialogNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

}  // namespace

int openPreferencesScreen() {
    // Must come before the first event can change a preference, or Cancel would restore an edited
    // state.
    gKept = gPreferences;
    uint16_t r = xScreenStack.xOpenPopup(kPreferencesDialog, prefsEvent, prefsRefresh, screenCursor, dialogNotify, nullptr,
                                         -1, -1, -1, 0);
    if (r != 0) return r;
    showPreferences();
    prefsRefresh(nullptr);
    return 0;
}
