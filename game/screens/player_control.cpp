/*
 * Holds two popups with their message handlers: one hands sides to a human or the computer and
 * sets their view flags, the other picks a save name and a count for the host settings. Both
 * collect choices in a static working copy, gPc or gHs, and apply them only on OK. View flags and
 * host settings travel as messages, and the receiving functions write the game state. Control
 * changes are written straight into the game record, which is why they are locked when several
 * players take part.
 */
#include "game/screens/player_control.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/city_bytes.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/saved_game.h"
#include "game/rules/turn_loop.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/host_settings.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"

namespace {

constexpr int16_t kComputer = 2;

// ---- player control (layout 109) -------------------------------------------

enum : int32_t {
    kPcOk = 2,
    kPcCancel = 3,
    kPcFirstEmblem = 4,   // 4..11
    kPcFirstName = 12,    // 12..19
    kPcFirstView = 22,    // 22..29
    kPcFirstHuman = 30,   // 30..37
    kPcFirstInfo = 38,    // 38..45
};
constexpr int kFrameEmblem = 17, kFrameNoSide = 159;

// The ticks as the player leaves them, 0 or 1 per side. They are loaded at opening and compared
// with the record on OK, so Cancel has nothing to undo.
struct PlayerControl {
    uint8_t human[8] = {};
    uint8_t view[8] = {};
} gPc;

bool inPlay(int side) { return g.Side[side].present && g.Side[side].playing; }

void pcRefresh(xcScreen*) {
    // In a campaign or with more than one player the human boxes are disabled, and
    // applyPlayerControl repeats this test before changing control.
    const bool locked = g.campaignFlag || playerCount() > 1;
    const bool host = ownPlayer() == 0;
    for (int s = 0; s < 8; ++s) {
        if (!inPlay(s)) {
            for (int32_t id : {kPcFirstInfo + s, kPcFirstView + s, kPcFirstHuman + s}) xSetCtrlState(id, 2);
            continue;
        }
        xSetCtrlState(kPcFirstInfo + s, 0);
        xSetCtrlState(kPcFirstHuman + s, locked ? 2 : 0);
        // Only player 0 may change views. Alone, that player may do so for each side in play; with
        // others present, only for sides not under human control. The handler of message 482
        // applies the same limits.
        const bool view = host && (playerCount() <= 1 || g.Side[s].control != kControlHuman);
        xSetCtrlState(kPcFirstView + s, view ? 0 : 2);
    }
    xSetCtrlState(kPcOk, 0);
    xSetCtrlState(kPcCancel, 0);
    xScreenStack.xRedrawDirty();
}

void fillPlayerControl() {
    for (int s = 0; s < 8; ++s) {
        const bool on = inPlay(s);
        // Side 0 uses frame 17 and side 7 frame 24; a side not in play gets the empty frame.
        xSetCtrlImage(kPcFirstEmblem + s, on ? kFrameEmblem + s : kFrameNoSide);
        xSetCtrlText(kPcFirstName + s, on ? rec::nameOf(g.Side[s].name).c_str() : "");
        xSetCtrlCheck(kPcFirstView + s, gPc.view[s]);
        xSetCtrlCheck(kPcFirstHuman + s, gPc.human[s]);
    }
}

// Cities carry their own byte telling whether a human owns them, so it has to follow each change
// of the side's control. Entries with status 0 are skipped, and the loop stops at the array's end
// even if nCity is larger.
void setCitiesHumanOwned(int side, bool on) {
    for (int c = 0; c < g.nCity && c < int(sizeof g.City / sizeof g.City[0]); ++c) {
        CityRecord& city = g.City[c];
        if (city.status == 0 || city.owner != side) continue;
        city.extra218[kCityHumanOwnerByte] = on ? 1 : 0;
    }
}

// The choices applied, side by side; true when this machine's own side went
// to the computer.
bool applyPlayerControl() {
    bool endOwnTurn = false;
    const bool locked = g.campaignFlag || playerCount() > 1;
    for (int s = 0; s < 8; ++s) {
        if (!inPlay(s)) continue;
        // Only a real difference sends a message. This comes before the lock test because views
        // may still be changed when control may not.
        if (gPc.view[s] != (g.Side[s].viewFlag ? 1 : 0)) sendSideFlag(s, gPc.view[s]);
        if (locked) continue;
        SideRecord& side = g.Side[s];
        if (gPc.human[s] && side.control != kControlHuman) {
            side.control = kControlHuman;
            setCitiesHumanOwned(s, true);
        } else if (!gPc.human[s] && side.control == kControlHuman) {
            side.control = kComputer;
            setCitiesHumanOwned(s, false);
            // Giving the side on turn to the computer must end the current turn. It is only noted
            // here, so that the remaining sides are handled before pcEvent calls endTurn.
            if (s == g.currentSide) endOwnTurn = true;
        }
    }
    return endOwnTurn;
}

void showSideText(int side, int x, int y) {
    // The strings are kept in locals so that the pointers passed on stay valid through the call.
    const std::string name = rec::nameOf(g.Side[side].name), text = rec::nameOf(g.Side[side].text);
    openTextPopupScreen(name.c_str(), text.c_str(), x, y);
}

uint16_t pcEvent(xcEvent* ev) {
    const int32_t id = ev->id;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (id == kPcOk) {
                // The popup closes before the choices are applied, so a turn ended here does not
                // start with it still on the stack. gPc is static and keeps the ticks after the
                // close.
                xScreenStack.xClosePopup();
                if (applyPlayerControl()) endTurn(0);
            } else if (id == kPcCancel) {
                xScreenStack.xClosePopup();
            } else if (id >= kPcFirstInfo && id < kPcFirstInfo + 8 && inPlay(id - kPcFirstInfo)) {
                showSideText(id - kPcFirstInfo, ev->x, ev->y);
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            if (id >= kPcFirstView && id < kPcFirstView + 8) gPc.view[id - kPcFirstView] = xGetCtrlCheck(id) ? 1 : 0;
            else if (id >= kPcFirstHuman && id < kPcFirstHuman + 8)
                gPc.human[id - kPcFirstHuman] = xGetCtrlCheck(id) ? 1 : 0;
            return 0;
        case xEV_HELP:
            // Help on an info button gives the side's own text, as a click does; other controls
            // get the normal help.
            if (id >= kPcFirstInfo && id < kPcFirstInfo + 8 && inPlay(id - kPcFirstInfo))
                showSideText(id - kPcFirstInfo, ev->x, ev->y);
            else
                showControlHelp(*ev);
            return 0;
        case xEV_KEY:
            commonScreenEvent(*ev, kScreenshotStep);
            return 0;
        default:
            return 0;
    }
}

// ---- host settings (layout 101) --------------------------------------------

enum : int32_t { kHsOk = 2, kHsName = 5, kHsSlider = 6, kHsCount = 7 };
constexpr int kHsMaxCount = 20, kHsStep = 2;
constexpr int kNameRoom = 40;

// Keeps name and count after closing, so the next opening starts from them until
// resetHostSettingsScreen restores an empty name and a count of 2.
struct HostChoice {
    char name[kNameRoom] = {};
    int16_t count = 2;
} gHs;

// True at the first character that is not a space, so an empty name and one made only of spaces
// both fail.
bool nameUsable() {
    for (const char* c = gHs.name; *c; ++c)
        if (*c != ' ') return true;
    return false;
}

void hsRefresh(xcScreen*) {
    xEnableSlider(kHsSlider);
    xSetCtrlState(kHsName, 0);
    xSetCtrlState(kHsOk, nameUsable() ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

void showCount() { xFormatCtrlText(kHsCount, "%d", int(gHs.count)); }

uint16_t hsEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_TEXT_CHANGED:
            if (ev->id == kHsName) {
                xGetEntryText(kHsName, gHs.name, sizeof gHs.name);
                showCount();
                hsRefresh(nullptr);
            }
            return 0;
        case xEV_SLIDER:
            if (ev->id == kHsSlider) {
                gHs.count = xGetSliderPos(kHsSlider);
                showCount();
                hsRefresh(nullptr);
            }
            return 0;
        case xEV_ACTIVATED:
            if (ev->id == kHsOk) {
                // The entry is read once more so that the test and the message use what it holds
                // at the click. An unusable name leaves the popup open.
                xGetEntryText(kHsName, gHs.name, sizeof gHs.name);
                if (!nameUsable()) return 0;
                // Changes gHs.name in place, so the cleaned name is both what is sent and what the
                // next opening shows.
                cleanFileName(gHs.name);
                xScreenStack.xClosePopup();
                // The settings are sent before the readiness check, so that they come first in the
                // order of messages.
                sendHostSettings(int(gHs.count), static_cast<const char*>(gHs.name));
                sendCheckPlayersReady();
            }
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

void openPlayerControlScreen() {
    // Sides not in play get 0 in both arrays, so no tick is shown for them.
    for (int s = 0; s < 8; ++s) {
        const bool on = inPlay(s);
        gPc.human[s] = on && g.Side[s].control == kControlHuman ? 1 : 0;
        gPc.view[s] = on && g.Side[s].viewFlag ? 1 : 0;
    }
    if (openScreenPopup(kPlayerControlLayout, pcEvent, pcRefresh, standardScreenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return;
    fillPlayerControl();
    pcRefresh(nullptr);
}

// Stores a plain 0 or 1 for whatever nonzero value arrives and ignores a side outside 0-7.
void msgSideFlag(int side, int value) {
    if (side < 0 || side > 7) return;
    g.Side[side].viewFlag = value ? 1 : 0;
}

void openHostSettingsScreen() {
    if (openScreenPopup(kHostSettingsLayout, hsEvent, hsRefresh, standardScreenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return;
    // Range and step are set before the position, so that the remembered count is placed on the
    // final 0-20 scale.
    xSetSliderRange(kHsSlider, 0, kHsMaxCount);
    xSetSliderStep(kHsSlider, kHsStep);
    xSetSliderPos(kHsSlider, gHs.count);
    xSetEntryText(kHsName, gHs.name);
    xActivateEntry(kHsName);
    showCount();
    hsRefresh(nullptr);
}

void msgHostSettings(int count, const char* name) {
    gHostSettings.received = true;
    gHostSettings.turnsToKeep = int16_t(count);
    // snprintf cuts a name that is too long and still ends it with a zero; a null name becomes an
    // empty one. All fields are filled before applyHostSettings runs.
    std::snprintf(gHostSettings.saveName, sizeof gHostSettings.saveName, "%s", name ? name : "");
    applyHostSettings();
}

int hostSettingsCount() { return gHs.count; }
const char* hostSettingsName() { return gHs.name; }
void resetHostSettingsScreen() { gHs = HostChoice{}; }

void registerPlayerControlHandlers() {
    on<415, msgHostSettings>();
    setMessageHandler(482, [](const GameMessage& m) {
        // Both payload values are unsigned 16-bit on arrival and are turned back to signed, so
        // 65535 becomes -1 and is then ignored by msgSideFlag.
        const int side = int16_t(tavr::getU16(m.payload));
        // Accepts the flag from player 0 only, and with several players not for a human side. A
        // dropped message is logged and changes nothing.
        if (m.sender != 0 || (playerCount() > 1 && isHumanSide(side))) {
            xLog(0, "player control: a view flag from player %d for side %d is dropped\n", m.sender, side);
            return;
        }
        msgSideFlag(side, int16_t(tavr::getU16(m.payload + 2)));
    });
}
