/*
 * Shows an own city: its production slots, the type being built with its values, and a map where a
 * press shows another city or sets a vectoring target. Commands go out as messages and the city
 * record is only read; showCityProductionChange and the hook registered on opening bring later
 * changes in. fillCityScreen sets texts, checks and images, csRefresh sets control states, and
 * csDraw paints figures, picture and badges from the record. gCs lasts for one opening, while
 * gCsVectoring outlives it. A lost city is handled by closeCityScreenFor, at once when the screen
 * is on top, else at notify code 6.
 */
#include "game/screens/city_screen.h"

#include <algorithm>
#include <string>

#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/pump.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/battle.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/screens/army_info.h"
#include "game/screens/army_screens.h"
#include "game/screens/buy_production.h"
#include "game/screens/city_screens.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_openers.h"
#include "game/screens/status_line.h"
#include "game/screens/tip_box.h"
#include "game/state/army_creation.h"
#include "game/state/army_table.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

enum : int32_t {
    kCsMap = 1, kCsMapArea = 2, kCsName = 3, kCsVectoring = 4, kCsFigure = 6, kCsHold = 7, kCsPicture = 8,
    kCsSlotFigure = 9, kCsTurnsLeft = 13, kCsSlotTime = 14, kCsBuild = 18, kCsTypeName = 22, kCsIcon1 = 23,
    kCsIcon2 = 24, kCsIcon3 = 25, kCsKind = 26, kCsAbility = 27, kCsBonus = 28, kCsClose = 29, kCsStop = 30,
    kCsBuy = 31, kCsOverview = 32, kCsStrength = 33, kCsHits = 34, kCsMoves = 35, kCsUpkeep = 36, kCsIcon4 = 37,
    kCsOnTheWay = 38, kCsStopAll = 39, kCsArrange = 40,
};
constexpr int kCsModeVectors = 6, kCsModeCity = 5;
constexpr int kCsTurnsText = 33, kCsOnFootText = 11, kCsFlierText = 12, kCsNoAbilityText = 14, kCsLostText = 22;
constexpr int kCsTipTitle = 4;
constexpr int kCsPictureBitmap = 46, kCsPictureFrame = 63;
constexpr int kCsNormalBack = 34, kCsChosenBack = 43;
constexpr int kCsIconFrames[4] = {67, 64, 65, 150};

// resume asks for the side's turn to start once the screen closes. pendingClose and pendingCity
// hold a loss reported while the screen was not on top. picture records whether the last fill
// loaded the type's picture, which csDraw needs to know before drawing it.
struct CityScreenState {
    int city = -1;
    bool resume = false;
    bool open = false;
    bool pendingClose = false;
    int pendingCity = -1;
    bool picture = false;
};
CityScreenState gCs;
bool gCsVectoring = false;  // the map's mode, for the whole run

bool csOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kCityScreenNumber; }
bool csValidCity(int city) { return city >= 0 && city < std::min<int>(g.nCity, kCities); }
// Owners are capped at kSides, so the value can be added to the background frames and used to
// index the army types.
int csOwner() { return csValidCity(gCs.city) ? std::min<int>(g.City[gCs.city].owner, kSides) : 0; }
int csSlots() { return csValidCity(gCs.city) ? std::min<int>(g.City[gCs.city].listLength, 4) : 0; }
// The low four bits of a list entry are the type: 0x23 gives 3. The slot must be below csSlots(),
// as it is not checked here.
int csSlotType(int slot) { return g.City[gCs.city].list[slot] & 15; }
bool csProducing() {
    return csValidCity(gCs.city) && g.City[gCs.city].countdown > 0 && g.City[gCs.city].productionType < csSlots();
}
// The city stores the slot in production, not the type, so it is looked up in the list; -1 stands
// for no production and is what the fill and draw code test for.
int csTypeInProduction() { return csProducing() ? csSlotType(g.City[gCs.city].productionType) : -1; }

NewArmyValues csValues(int type) {
    NewArmyValues v{};
    // A failed lookup may have filled part of the values, so they are all set back to zero.
    if (type < 0 || !getNewArmyValues(gCs.city, csOwner(), type, v)) v = NewArmyValues{};
    return v;
}

// Without force the map is given a new mode or city. With force the mode stands and the map is
// drawn again, which is needed after a target or an owner has changed.
void csSetMapMode(bool force) {
    const int mode = gCsVectoring ? kCsModeVectors : kCsModeCity;
    if (force) reportMap().redrawMode(mode, gCs.city);
    else reportMap().setMode(mode, gCs.city);
    xMarkCtrlDirty(kCsMap);
}

std::string csKindText(int kind) {
    if (kind == 0) return xTextTable.xGetText(kCsOnFootText, 0);
    if (kind == 4) return xTextTable.xGetText(kCsFlierText, 0);
    // Kinds 1 to 3 have their names in the terrain table, counted from 0, so kind 2 reads entry 1.
    // A kind above 4 or below 0 gives an empty text.
    return kind >= 1 && kind <= 3 ? rec::nameOf(gTerrainTable.moveKindName[kind - 1]) : "";
}

void csRefresh(xcScreen*) {
    xShowCtrl(kCsMapArea);
    xSetCtrlState(kCsMapArea, 0);
    // Slots beyond the city's list get state 2. The list is read again at each refresh, so a slot
    // added or removed shows up here.
    for (int k = 0; k < 4; ++k) xSetCtrlState(kCsBuild + k, k < csSlots() ? 0 : 2);
    xSetCtrlState(kCsStop, csValidCity(gCs.city) && g.City[gCs.city].countdown > 0 ? 0 : 2);
    xSetCtrlState(kCsOnTheWay, csValidCity(gCs.city) && !armiesBoundFor(gCs.city, -1).empty() ? 0 : 2);
    for (int32_t id : {kCsVectoring, kCsOverview, kCsBuy, kCsStopAll, kCsArrange, kCsHold, kCsClose})
        xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void csRedraw() {
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void csShowCity(int city) {
    // The new city is stored first, since the map mode and the fill both read gCs.city.
    gCs.city = city;
    csSetMapMode(false);
    fillCityScreen(true);
    csRedraw();
}

// Stops every standing, producing city of the side, one message every
// 100 ms with the idle step running.
void csStopAll() {
    // The side is fixed once at the start: messages handled during the waits could change the
    // current side, and the loop must not go on to stop another side's cities.
    const int side = g.currentSide;
    for (int c = 0; c < std::min<int>(g.nCity, kCities) && !xQuitPending(); ++c) {
        const CityRecord& city = g.City[c];
        if (city.owner != side || city.status == 0 || city.countdown == 0) continue;
        sendSetCityProduction(c, -1);
        xTimer.xWait(1, 0, 1);
    }
    // The screen may have been closed while the loop waited, so the map is touched only if it is
    // still on top.
    if (!csOnTop()) return;
    csSetMapMode(true);
    csRedraw();
}

void csPressMap(const xcEvent& ev) {
    int mx = 0, my = 0, ox = 0, oy = 0;
    // The point within the map's hot area, which lies over the drawn map.
    reportMap().pixelToMapLocal(ev.localX, ev.localY, &mx, &my, &ox, &oy);
    const int c = findNearestCity(mx, my, g.currentSide, true);
    if (c < 0) return;
    // A target is set only in vectoring mode and with bit 1 or 4 in the event's value; any other
    // press shows the city.
    const bool target = gCsVectoring && (ev.value & (1 | 4));
    if (target) {
        const int now = g.City[gCs.city].destination == kNoCity ? -1 : g.City[gCs.city].destination;
        // Pressing the shown city itself clears its target. If city 5 sends to 8, a press on 5
        // sends -1, a press on 8 changes nothing and ends at the next line, and a press on 9 sends
        // 9.
        const int want = c == gCs.city ? -1 : c;
        if (now == want) return;  // no target to clear, or the target already
        sendSetCityVector(gCs.city, want);
        csSetMapMode(true);
        csRedraw();
        return;
    }
    if (c != gCs.city) csShowCity(c);
}

void csClose() {
    // The flag is taken and cleared before the popup closes, so that a second call on the way out,
    // such as from notify code 6, cannot start the turn twice.
    const bool resume = gCs.resume;
    gCs.resume = false;
    xScreenStack.xClosePopup();
    if (resume) startSideTurn(1000);
}

void csHelp(const xcEvent& ev) {
    if (ev.id >= kCsBuild && ev.id < kCsBuild + 4) {
        const int slot = ev.id - kCsBuild;
        if (slot >= csSlots()) return;
        const int type = csSlotType(slot);
        // The help shows the values an army would have if built in this city, not the plain ones
        // of its type.
        const NewArmyValues v = csValues(type);
        ArmyTypeValues shown;
        shown.strength = v.strength;
        shown.movement = v.moves;
        shown.hits = v.hits;
        showArmyTypeWithStats(ev.x, ev.y, csOwner(), type, shown);
        return;
    }
    showControlHelp(ev);
}

uint16_t csEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id >= kCsBuild && ev->id < kCsBuild + 4) {
                if (ev->id - kCsBuild < csSlots()) sendSetCityProduction(gCs.city, ev->id - kCsBuild);
            } else if (ev->id == kCsClose) {
                csClose();
            } else if (ev->id == kCsStop) {
                sendSetCityProduction(gCs.city, -1);
            } else if (ev->id == kCsBuy) {
                openBuyProductionScreen(gCs.city);
            } else if (ev->id == kCsOverview) {
                openScreenByTable(kSlotVectoringOverview);
            } else if (ev->id == kCsOnTheWay) {
                openCityArmiesScreen(gCs.city);
            } else if (ev->id == kCsStopAll) {
                csStopAll();
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kCsVectoring) {
                // The vectoring switch is only this machine's view and is changed directly; the
                // other two are options of the city and go out as messages.
                gCsVectoring = xGetCtrlCheck(kCsVectoring) != 0;
                csSetMapMode(false);
                csRefresh(nullptr);
            } else if (ev->id == kCsHold) {
                sendSetCityOptionB(gCs.city, xGetCtrlCheck(kCsHold) ? 1 : 0);
            } else if (ev->id == kCsArrange) {
                sendSetCityOptionA(gCs.city, xGetCtrlCheck(kCsArrange) ? 1 : 0);
            }
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (ev->id == kCsMapArea) csPressMap(*ev);
            return 0;
        case xEV_HELP: csHelp(*ev); return 0;
        default: commonScreenEvent(*ev, kScreenshotStep | kTickStep); return 0;
    }
}

// Paints by control id from the current record. The background tells the state: for owner 3, a
// slot in production gets frame 43 + 3 = 46 and an idle one 34 + 3 = 37.
void csDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (!csValidCity(gCs.city)) return;
    const CityRecord& c = g.City[gCs.city];
    const int owner = csOwner();
    const int running = csTypeInProduction();
    if (id == kCsMap) {
        reportMap().draw(true, x, y);
    } else if (id == kCsFigure) {
        if (running >= 0) drawArmyFigure(int16_t(x), int16_t(y), int16_t(running), int16_t(owner), int16_t(kCsChosenBack + owner));
        else drawArmyFigure(int16_t(x), int16_t(y), kNoFigure, int16_t(owner), int16_t(kCsNormalBack + owner));
    } else if (id == kCsPicture) {
        if (running >= 0 && gCs.picture) drawFramedPicture(kCsPictureFrame, x, y);
        else xScreenStack.xRestoreArea(x, y, 142, 168);
    } else if (id >= kCsSlotFigure && id < kCsSlotFigure + 4) {
        const int slot = id - kCsSlotFigure;
        if (slot < csSlots()) {
            const bool chosen = c.countdown > 0 && c.productionType == slot;
            drawArmyFigure(int16_t(x), int16_t(y), int16_t(csSlotType(slot)), int16_t(owner),
                           int16_t((chosen ? kCsChosenBack : kCsNormalBack) + owner));
        } else {
            drawArmyFigure(int16_t(x), int16_t(y), kNoFigure, int16_t(owner), int16_t(kCsNormalBack + owner));
        }
    } else if (id >= kCsStrength && id <= kCsUpkeep) {
        if (running < 0) {
            xScreenStack.xRestoreArea(x, y, 32, 17);
            return;
        }
        const NewArmyValues v = csValues(running);
        // The order must follow the ids from kCsStrength to kCsUpkeep, because the id less
        // kCsStrength is the index: moves, 35, takes entry 35 - 33 = 2.
        const int value[4] = {v.strength, v.hits, v.moves, v.upkeep};
        drawNumberBadge(0, x, y, value[id - kCsStrength], false, false, true);
    }
}

void csNotify(int32_t code) {
    switch (code) {
        case 1: gCs.open = true; return;
        case 3: gCs.open = false; return;
        case 6:
            // A stored loss is applied first. Otherwise a city that no longer belongs to the
            // current side closes the screen in the normal way, which may start the turn. Either
            // may take the screen off the stack, so the lines after it check the top again.
            if (gCs.pendingClose) closeCityScreenFor(gCs.pendingCity);
            else if (csOnTop() && (!csValidCity(gCs.city) || g.City[gCs.city].owner != g.currentSide)) csClose();
            fillCityScreen(true);
            if (csOnTop()) csRefresh(nullptr);
            xScreenStack.xRedrawDirty();
            return;
        default: standardScreenNotify(code); return;
    }
}

}  // namespace

// Does nothing unless the screen is on top with a valid city, so callers need not check. full adds
// what production does not touch: the name, the three checks and the map.
void fillCityScreen(bool full) {
    if (!csOnTop() || !csValidCity(gCs.city)) return;
    const CityRecord& c = g.City[gCs.city];
    const int owner = csOwner();
    if (full) {
        xSetCtrlText(kCsName, rec::nameOf(c.name).c_str());
        xSetCtrlCheck(kCsVectoring, gCsVectoring ? 1 : 0);
        xSetCtrlCheck(kCsHold, c.extra218[2] ? 1 : 0);
        xSetCtrlCheck(kCsArrange, c.extra218[1] ? 1 : 0);
        csSetMapMode(true);
    }
    for (int k = 0; k < 4; ++k) {
        xMarkCtrlDirty(kCsSlotFigure + k);
        if (k < csSlots())
            xSetCtrlText(kCsSlotTime + k, formatTextNumber(xTextTable.xGetText(kCsTurnsText, 0),
                                                           csValues(csSlotType(k)).buildTime)
                                              .c_str());
        else
            xSetCtrlText(kCsSlotTime + k, "");
    }
    // Painted controls have no text to compare, so they are marked dirty by hand to have csDraw
    // run for them.
    for (int32_t id : {kCsFigure, kCsPicture, kCsStrength, kCsHits, kCsMoves, kCsUpkeep}) xMarkCtrlDirty(id);
    const int running = csTypeInProduction();
    const int32_t icons[4] = {kCsIcon1, kCsIcon2, kCsIcon3, kCsIcon4};
    // With no production, what the last type left must be cleared: texts, icons and the picture
    // flag, which makes csDraw restore the background.
    if (running < 0) {
        for (int32_t id : {kCsTurnsLeft, kCsTypeName, kCsKind, kCsAbility, kCsBonus}) xSetCtrlText(id, "");
        for (int32_t id : icons) xSetCtrlImage(id, 0);
        gCs.picture = false;
        return;
    }
    // Army types are stored side by side in blocks of kArmyTypesPerSide, so the same type number
    // can name different armies for two owners.
    const ArmyTypeRecord& t = g.ArmyType[owner * kArmyTypesPerSide + running];
    xSetCtrlText(kCsTurnsLeft, formatTextNumber(xTextTable.xGetText(kCsTurnsText, 0), c.countdown).c_str());
    const std::string picture = rec::nameOf(t.shortName);
    // The flag is true only after a successful load; an empty name is not even tried.
    gCs.picture = !picture.empty() && pictures().load(kCsPictureBitmap, picture.c_str(), kFolderArmy);
    for (int i = 0; i < 4; ++i) xSetCtrlImage(icons[i], kCsIconFrames[i]);
    xSetCtrlText(kCsTypeName, rec::nameOf(t.name).c_str());
    xSetCtrlText(kCsKind, csKindText(t.moveKind).c_str());
    char line[128] = {};
    // An opcode of 0 and an ability that yields no text both end in the text for no ability.
    if (t.ability.opcode != 0 && getEffectText(t.ability, true, line, sizeof line) > 0) xSetCtrlText(kCsAbility, line);
    else xSetCtrlText(kCsAbility, xTextTable.xGetText(kCsNoAbilityText, 0));
    getBonusSourceText(t.bonusValue, true, rec::nameOf(t.bonusName).c_str(), line, sizeof line);
    xSetCtrlText(kCsBonus, line);
}

bool openCityScreen(int x, int y, int resume) {
    // A negative coordinate means the centre of the main map's view, from which the nearest own
    // city is sought.
    if (x < 0 || y < 0) {
        int left = 0, top = 0, w = 0, h = 0;
        mainMapView().getViewArea(left, top, w, h);
        x = left + w / 2;
        y = top + h / 2;
    }
    const int city = findNearestCity(x, y, g.currentSide, true);
    if (!csValidCity(city)) return false;
    // The state is reset before resume and city are set, which also forgets a loss left pending by
    // an earlier opening.
    gCs = CityScreenState{};
    gCs.resume = resume != 0;
    gCs.city = city;
    addCityChangeHook(refreshCityScreens);
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    csSetMapMode(false);
    if (openScreenPopup(kCityScreenLayout, csEvent, csRefresh, standardScreenCursor, csNotify, csDraw, -1, -1, 1) != 0) {
        // Resetting here makes cityScreenCity() answer -1 after a failed opening.
        gCs = CityScreenState{};
        return false;
    }
    gCs.open = true;
    fillCityScreen(true);
    csRedraw();
    showTip(kCsTipTitle, "T_PROD0.TXT", 1, 0x02);
    countCitiesPerSide();
    int owned = 0;
    // Each standing city of the current side adds one whatever its level, as the test gives 0 or
    // 1. The second tip needs at least two such cities, so that there is somewhere to send armies.
    for (int c = 0; c < std::min<int>(g.nCity, kCities); ++c) owned += g.City[c].owner == g.currentSide && g.City[c].status;
    if (owned >= 2) showTip(kCsTipTitle, "T_PROD1.TXT", 2, 0x01);
    return true;
}

void closeCityScreenFor(int city) {
    // The loss is noted before the test of the stack, and the note is withdrawn as soon as it can
    // be handled here. If the screen is covered, csNotify calls again with the same city.
    gCs.pendingClose = true;
    gCs.pendingCity = city;
    if (!csOnTop()) return;
    gCs.pendingClose = false;
    if (gCs.city == city) {
        // Dropping resume makes this way out differ from csClose: losing the city does not start
        // the side's turn.
        gCs.resume = false;
        xScreenStack.xClosePopup();
        addStatusMessage(xTextTable.xGetText(kCsLostText, 0), 20);
        addStatusMessage(xTextTable.xGetText(kCsLostText, 1), 20);
        return;
    }
    // Another city was lost, so the screen stays open and only its map needs drawing again.
    csSetMapMode(true);
    csRedraw();
}

void showCityProductionChange(int city, bool bought) {
    if (gCs.open && gCs.city == city && csOnTop()) {
        fillCityScreen(true);
        csRedraw();
    }
    // The purchase screen is told in every case, whether or not this screen shows the city.
    showPurchaseChange(city, bought);
}

int cityScreenCity() { return gCs.open ? gCs.city : -1; }
bool cityScreenVectoring() { return gCsVectoring; }
