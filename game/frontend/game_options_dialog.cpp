/*
 * Edits the game options on two work copies, gWork and gExtraWork, so nothing in play changes
 * while the dialog is open. Opening fills the copies from the current options, showWork puts them
 * on the controls, and each event writes one control back into them and refreshes labels and
 * enabled states. OK sends both copies as messages, while Cancel just closes. The side settings
 * and slider screens are handed the same gWork, which is why the controls are shown again when
 * this dialog is uncovered.
 */
#include "game/frontend/game_options_dialog.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_options.h"
#include "game/screens/option_sliders.h"
#include "game/frontend/side_settings_dialog.h"
#include "game/rules/message_senders.h"
#include "game/screens/combat_options_dialog.h"
#include "game/screens/preferences_dialog.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/extra_options.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t {
    kCheckOwnView = 2,
    kCheckRuinsNearby = 5,
    kCheckRestock = 9,
    kFirstGarrisonRadio = 10,  // 10, 11
    kFirstCityRadio = 13,      // 13..16: start-city mode 0..3
    kCheckSideFlags = 17,
    kCountLabel = 18,
    kCountSlider = 19,
    kFirstArmyRadio = 21,  // 21..24: start-army mode 0..3
    kBudgetLabel = 26,
    kBudgetSlider = 27,
    kCombatLabel = 31,
    kCombatSlider = 32,
    kFirstRazingRadio = 42,  // 42..44
    kCheckTurnOrder = 46,
    kOk = 47,
    kCancel = 48,
    kSideSettings = 49,
    kBudgetSliders = 50,
    kCombatOptions = 51,
    kPreferences = 52,
    kDeductionLabel = 54,
    kDeductionSlider = 55,
    kCheckVectoring = 56,
    kCheckNoVectorTarget = 57,
    kCheckChooseCities = 58,
};
// The combat slider's positions 0-13 stand for stored values 18-31, and 31 is the most its five
// bits hold. The count slider's 0-9 stand for 1-10.
constexpr int kCombatBase = 18, kCombatPositions = 13, kCountPositions = 9, kBudgetMax = 2000, kDeductionMax = 10;
constexpr int kTextCounts = 345, kTextBudgets = 346;
// Goes into option byte 0 of the work copy at every opening, in place of a preset's number.
constexpr int kCustomPreset = 255;

// The plain on/off checks: control, option byte, bit.
struct Switch {
    int32_t id;
    int byte;
    int bit;
};
// An entry {7, 2, 5} ties control 7 to byte 2, bit 5. Checks that also change other options are
// not here; optionsEvent handles them by id.
constexpr Switch kSwitches[] = {
    {2, 2, 0},  {3, 2, 2},  {4, 2, 1},  {6, 2, 4},  {7, 2, 5},  {46, 3, 1}, {29, 4, 0}, {28, 4, 1}, {9, 6, 0},
    {35, 7, 3}, {36, 7, 4}, {5, 7, 5},  {37, 7, 6}, {38, 7, 7}, {39, 8, 0}, {40, 8, 1},
};

GameOptions gWork{};
ExtraOptions gExtraWork{};

// Reads a field of `width` bits starting at `bit`. With byte 5 at 26, bits(5, 0, 3) gives army
// mode 2 and bits(5, 3, 3) gives city mode 3.
int bits(int byte, int bit, int width) { return (gWork.byte[byte] >> bit) & ((1 << width) - 1); }
// Replaces one field and keeps the byte's other bits. Storing 3 in the city mode uses mask 0x38
// and sets 0x18; value bits beyond the width are cut off.
void setBits(int byte, int bit, int width, int value) {
    const uint8_t mask = uint8_t(((1u << width) - 1u) << bit);
    gWork.byte[byte] = uint8_t((gWork.byte[byte] & ~mask) | ((unsigned(value) << bit) & mask));
}
int cityMode() { return bits(5, 3, 3); }
int armyMode() { return bits(5, 0, 3); }
// Falls back to side 0 when none is present, so the result is always a valid index.
int firstPresentSide() {
    for (int s = 0; s < 8; ++s)
        if (g.Side[s].present) return s;
    return 0;
}

// Label 18 or 26: "side by side" when the present sides differ, else the
// one value.
void showPerSide(int32_t label, int text, int (*valueOf)(int)) {
    const int first = firstPresentSide();
    bool differ = false;
    // Absent sides are skipped, so a leftover value of theirs can't make the label say the sides
    // differ.
    for (int s = 0; s < 8; ++s)
        if (g.Side[s].present && valueOf(s) != valueOf(first)) differ = true;
    // Entry 2 of the text is for differing sides, entry 0 for a value of exactly 1, and entry 1
    // for any other value, including 0.
    const int v = valueOf(first);
    const std::string t = differ ? std::string(xTextTable.xGetText(text, 2))
                                 : formatTextNumber(xTextTable.xGetText(text, v != 1 ? 1 : 0), v);
    xSetCtrlText(label, t.c_str());
}
int countOf(int s) { return gWork.byte[9 + s]; }
int budgetOf(int s) { return gWork.startBudget[s]; }

void showLabels() {
    xFormatCtrlText(kCombatLabel, "%d", bits(4, 3, 5));
    showPerSide(kCountLabel, kTextCounts, countOf);
    showPerSide(kBudgetLabel, kTextBudgets, budgetOf);
    xFormatCtrlText(kDeductionLabel, "%d", moveDeductionOf(gExtraWork));
}

// The controls from the work copies; sliders show stored values held to
// their ranges, and the values stay as stored until a slider moves.
void showWork() {
    for (const Switch& s : kSwitches) xSetCtrlCheck(s.id, bits(s.byte, s.bit, 1));
    xSetCtrlCheck(kCheckChooseCities, bits(5, 6, 1));
    // All eight flags count here, also those of absent sides, so one cleared flag unchecks the
    // box.
    bool allFlags = true;
    for (int s = 0; s < 8; ++s) allFlags = allFlags && gWork.byte[17 + s] != 0;
    xSetCtrlCheck(kCheckSideFlags, allFlags ? 1 : 0);
    xSetCtrlCheck(kCheckVectoring, vectoringOn(gExtraWork) ? 1 : 0);
    xSetCtrlCheck(kCheckNoVectorTarget, noVectorTargetOn(gExtraWork) ? 1 : 0);
    // A three-bit mode can hold up to 7 but has four radios, so anything above 3 shows as the last
    // one.
    xSetRadioOn(kFirstArmyRadio + std::min(armyMode(), 3));
    xSetRadioOn(kFirstCityRadio + std::min(cityMode(), 3));
    xSetRadioOn(kFirstGarrisonRadio + std::min(bits(6, 1, 2), 1));
    xSetRadioOn(kFirstRazingRadio + std::min(bits(7, 1, 2), 2));
    // A stored 20 puts the slider at 2; a stored value below 18 shows at 0.
    xSetSliderPos(kCombatSlider, std::clamp(bits(4, 3, 5) - kCombatBase, 0, kCombatPositions));
    xSetSliderPos(kCountSlider, std::clamp(countOf(firstPresentSide()) - 1, 0, kCountPositions));
    xSetSliderPos(kBudgetSlider, std::clamp(budgetOf(firstPresentSide()), 0, kBudgetMax));
    xSetSliderPos(kDeductionSlider, std::clamp(moveDeductionOf(gExtraWork), 0, kDeductionMax));
    showLabels();
}

void enableSlider(int32_t id, bool on) {
    if (on) xEnableSlider(id);
    else xDisableSlider(id);
}

// Sets every control's state from the work copies: 0 enables, 2 disables. All table checks are
// enabled first and the exceptions disabled afterwards, so the conditional lines must stay below
// the loop.
void optionsRefresh(xcScreen*) {
    for (const Switch& sw : kSwitches) xSetCtrlState(sw.id, 0);
    for (int32_t id : std::initializer_list<int32_t>{kCheckVectoring, kCheckNoVectorTarget, kOk, kCancel, kCombatOptions, kPreferences,
                       kFirstGarrisonRadio, kFirstGarrisonRadio + 1, kFirstRazingRadio, kFirstRazingRadio + 1,
                       kFirstRazingRadio + 2})
        xSetCtrlState(id, 0);
    enableSlider(kCombatSlider, true);
    enableSlider(kDeductionSlider, true);
    // The two checks this governs are byte 2 bit 0 and byte 3 bit 1, which clearForbiddenOptions
    // clears in a network game.
    const bool oneMachine = playerCount() < 2;
    // Under the random kind flag both start modes are held at 0, so their radios are disabled.
    const bool modes = !randomKindFlag();
    // The per-side counts, flags and city choice belong to city mode 3 alone, just as the budgets
    // below belong to army mode 3.
    const bool counts = cityMode() == 3;
    xSetCtrlState(kCheckOwnView, oneMachine ? 0 : 2);
    xSetCtrlState(kCheckTurnOrder, oneMachine ? 0 : 2);
    for (int i = 0; i < 4; ++i) {
        xSetCtrlState(kFirstCityRadio + i, modes ? 0 : 2);
        xSetCtrlState(kFirstArmyRadio + i, modes ? 0 : 2);
    }
    xSetCtrlState(kCheckSideFlags, counts ? 0 : 2);
    enableSlider(kCountSlider, counts);
    xSetCtrlState(kSideSettings, counts ? 0 : 2);
    xSetCtrlState(kCheckChooseCities, counts ? 0 : 2);
    enableSlider(kBudgetSlider, armyMode() == 3);
    xSetCtrlState(kBudgetSliders, armyMode() == 3 ? 0 : 2);
    // This check depends on byte 7 bit 4, the option of control 36, and is enabled only while that
    // is on.
    xSetCtrlState(kCheckRuinsNearby, bits(7, 4, 1) ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

void changed() {
    showLabels();
    optionsRefresh(nullptr);
}

uint16_t optionsEvent(xcEvent* ev) {
    const int32_t id = ev->id;
    switch (ev->type) {
        case xEV_ACTIVATED:
            switch (id) {
                case kOk:
                    // g.Options is not written here: the message's handler stores the copy and
                    // clears what this kind of game may not keep.
                    sendSetGameOptions(&gWork);
                    sendSetOpt101Options(&gExtraWork);
                    xScreenStack.xClosePopup();
                    return 0;
                case kCancel: xScreenStack.xClosePopup(); return 0;
                case kSideSettings:
                    // The mode is tested again at the click, so the screen can't open outside mode
                    // 3 even if the event arrives.
                    if (cityMode() == 3) openSideSettingsScreen(gWork);
                    return 0;
                case kBudgetSliders:
                    if (armyMode() == 3) openOptionSlidersScreen(gWork);
                    return 0;
                case kCombatOptions: openCombatOptionsScreen(); return 0;
                case kPreferences: openPreferencesScreen(); return 0;
                default: return 0;
            }
        // Choosing cities and the side flags exclude each other: toggling the first clears all
        // eight flags, toggling the second clears byte 5 bit 6. Since one click can alter another
        // check, the whole dialog is shown again.
        case xEV_CHECK_TOGGLED: {
            const int on = xGetCtrlCheck(id) ? 1 : 0;
            for (const Switch& s : kSwitches)
                if (s.id == id) setBits(s.byte, s.bit, 1, on);
            if (id == kCheckChooseCities) {
                setBits(5, 6, 1, on);
                for (int s = 0; s < 8; ++s) gWork.byte[17 + s] = 0;
            } else if (id == kCheckSideFlags) {
                for (int s = 0; s < 8; ++s) gWork.byte[17 + s] = uint8_t(on);
                setBits(5, 6, 1, 0);
            } else if (id == kCheckVectoring) {
                setVectoringOn(gExtraWork, on);
            } else if (id == kCheckNoVectorTarget) {
                setNoVectorTargetOn(gExtraWork, on);
            }
            showWork();
            changed();
            return 0;
        }
        // The radio's offset in its group is the stored mode, so radio 23 stores army mode 2. The
        // refresh then enables or disables whatever depends on that mode.
        case xEV_RADIO_CHOSEN:
            if (id >= kFirstArmyRadio && id < kFirstArmyRadio + 4) setBits(5, 0, 3, id - kFirstArmyRadio);
            else if (id >= kFirstCityRadio && id < kFirstCityRadio + 4) setBits(5, 3, 3, id - kFirstCityRadio);
            else if (id >= kFirstGarrisonRadio && id < kFirstGarrisonRadio + 2) setBits(6, 1, 2, id - kFirstGarrisonRadio);
            else if (id >= kFirstRazingRadio && id < kFirstRazingRadio + 3) setBits(7, 1, 2, id - kFirstRazingRadio);
            changed();
            return 0;
        // Moving the count or budget slider writes the same value to all eight sides and so wipes
        // out per-side differences. Budgets are rounded down to a multiple of 5: position 1234
        // stores 1230.
        case xEV_SLIDER: {
            const int pos = xGetSliderPos(id);
            if (id == kCombatSlider) setBits(4, 3, 5, pos + kCombatBase);
            else if (id == kCountSlider)
                for (int s = 0; s < 8; ++s) gWork.byte[9 + s] = uint8_t(pos + 1);
            else if (id == kBudgetSlider)
                for (int s = 0; s < 8; ++s) gWork.startBudget[s] = int16_t(pos / 5 * 5);
            else if (id == kDeductionSlider)
                setMoveDeduction(gExtraWork, pos);
            changed();
            return 0;
        }
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void optionsNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
    // The screen id is checked so that the controls are written only when this dialog is the one
    // on top again.
    if (code == xNOTIFY_UNCOVERED && xScreenStack.xGetScreenId() == kGameOptionsScreen) {
        showWork();
        optionsRefresh(nullptr);
    }
}

}  // namespace

// Hands out the live work copy, not the game's options: edits through it appear when the dialog is
// next shown or uncovered and reach the game only with OK.
GameOptions& gameOptionsWork() { return gWork; }
ExtraOptions& extraOptionsWork() { return gExtraWork; }

// Both copies are taken afresh before the popup opens, which discards whatever an earlier Cancel
// left in them.
int openGameOptionsScreen() {
    gWork = g.Options;
    gWork.byte[0] = uint8_t(kCustomPreset);
    gExtraWork = gExtraOptions;
    uint16_t r = xScreenStack.xOpenPopup(kGameOptionsDialog, optionsEvent, optionsRefresh, screenCursor,
                                         optionsNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    showWork();
    optionsRefresh(nullptr);
    return 0;
}
