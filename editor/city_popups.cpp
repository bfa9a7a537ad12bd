/*
 * Edits a city through two popups that share one pattern: the event handler changes data, a fill
 * function puts that data into the controls, and a refresh function decides which controls can be
 * used. Popup 21 writes each change straight into ed.City[gCity], so its OK has nothing left to
 * store. Popup 22 changes only gCopy, which OK puts over the whole city record and Cancel
 * abandons. Army types are held as short names in groups of four places, which both popups change
 * through toggleProductionName.
 */
#include "editor/city_popups.h"
#include "editor/army_type_info.h"
#include "editor/object_popups.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/choosers.h"
#include "editor/ed_record.h"
#include "editor/map_view.h"
#include "editor/object_marks.h"
#include "editor/popup_map.h"
#include "editor/screen_common.h"
#include "editor/side_rows.h"
#include "editor/site_popup.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/data_dir.h"
#include "game/state/misc_file.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace editor {

namespace {

// Popup 21.
enum : int32_t {
    // The groups below are runs of ids with one id per type or choice, so an index is the id less
    // the first of its run: toggle 49 is type 49 - 46 = 3, whose figure is control 14 + 3 = 17.
    kCityOk = 2,
    kCityMap = 3,
    kCityMapArea = 4,
    kCityName = 8,
    kCityPercentLabel = 10,
    kCityPercent = 11,
    kCityText = 12,
    kCityTypes = 13,
    kCityFigure = 14,  // 14-28
    kCityKindRadio = 29,  // 29-32
    kCityIncomeLabel = 34,
    kCityIncome = 35,
    kCityManaLabel = 37,
    kCityMana = 38,
    kCityManaKindRadio = 39,  // 39-42
    kCityFlagImage = 43,
    kCityFlagLabel = 44,
    kCityProduction = 45,
    kCityToggle = 46,  // 46-60
    kCitySecondPercent = 61,
};
constexpr int kNeutralTypes = 15;
constexpr int kIncomeText = 18, kCapitalText = 23;
// Flags come one per side, and popup 22 adds the owner to kChosenFrame as well: owner 3 gets flag
// 20 and figure frame 46. Popup 21 uses frame 43 as it stands.
constexpr int kEmptyFrame = 42, kChosenFrame = 43, kFlagFrame = 17;

// Popup 22.
enum : int32_t {
    kOwnerOk = 2,
    kOwnerCancel = 3,
    kOwnerList = 4,
    kOwnerFlag = 5,
    kOwnerChanceLabel = 7,
    kOwnerChance = 8,
    kOwnerFigure = 9,   // 9-16
    kOwnerToggle = 17,  // 17-24
};
constexpr int kOwnerTypes = 8;

// Index into ed.City, -1 until popup 21 first opens. Closing the popup does not reset it.
int gCity = -1;
int gTypeToLine[kCityKinds];
int gLineToType[kCityKinds];

// Where popup 22's OK stores gCopy. It is kept apart from gCity because openCityProductionScreen
// takes any valid city.
int gOwnerCity = -1;
EdCity gCopy{};
EdCity gOwnerOpened{};  // the copy as popup 22 opened with it

// A count outside 0 to kCities is brought into that range, so cityValid does not accept an index
// of kCities or more.
int cityCount() { return std::clamp<int>(ed.nCity, 0, kCities); }
bool cityValid(int i) { return i >= 0 && i < cityCount(); }

// The types lie side after side in one flat array. Neither this nor typeExists checks t, which
// must stay below kArmyTypesPerSide or the index lands among the next side's types.
const ArmyTypeRecord& typeOf(int side, int t) { return ed.ArmyType[side * kArmyTypesPerSide + t]; }
bool typeExists(int side, int t) { return side >= 0 && side < kSidesWithNeutral && typeOf(side, t).name[0] != 0; }

// An empty name is never held; otherwise every free place would count as a match for it.
bool holds(const char (&names)[4][9], const char (&name)[9]) {
    if (!name[0]) return false;
    for (const auto& n : names)
        if (n[0] && sameNameIgnoringCase(rec::nameOf(n), rec::nameOf(name).c_str())) return true;
    return false;
}

// ---- Popup 21.

void fillCityPopup(bool withEntries) {
    // With withEntries false the entries, list, sliders and radios stay as the user has them, and
    // only the map, labels and flag follow the record. Pass true when gCity itself has changed.
    if (!cityValid(gCity)) return;
    const EdCity& c = ed.City[gCity];
    if (withEntries) {
        xSetEntryText(kCityName, rec::nameOf(c.file.name).c_str());
        xSetEntryText(kCityText, rec::nameOf(c.file.text).c_str());
        // A kind beyond the table, or one without a line, leaves the list with no selection.
        xSetListSel(kCityTypes, c.file.kind < kCityKinds ? gTypeToLine[c.file.kind] : -1);
        xSetSliderPos(kCityPercent, c.file.percent);
        xSetSliderPos(kCityMana, c.file.extra169);
        xSetSliderPos(kCityIncome, c.file.income);
        if (c.file.status < 4) xSetRadioOn(kCityKindRadio + c.file.status);
        if (c.file.incomeValue < 4) xSetRadioOn(kCityManaKindRadio + c.file.incomeValue);
        for (int t = 0; t < kNeutralTypes; ++t) xInvalidateCtrl(kCityFigure + t);
    }
    xInvalidateCtrl(kCityMap);
    xFormatCtrlText(kCityPercentLabel, "%d %%", int(c.file.percent));
    // For incomeValue 0 the label is a dash and the refresh disables the slider, but the amount in
    // extra169 is kept and shows again once another of the four radios is chosen.
    if (c.file.incomeValue) xFormatCtrlText(kCityManaLabel, "%d", int(c.file.extra169));
    else xSetCtrlText(kCityManaLabel, "-");
    xSetCtrlText(kCityIncomeLabel, formatTextNumber(xTextTable.xGetText(kIncomeText, 0), c.file.income).c_str());
    xSetCtrlText(kCityFlagLabel, c.flag ? xTextTable.xGetText(kCapitalText, 0) : "");
    if (c.owner != kNeutralSide) xFormatCtrlText(kCitySecondPercent, "%d %%", int(c.secondPercent));
    else xSetCtrlText(kCitySecondPercent, "");
    // An owner number above kNeutralSide is shown with the neutral flag, so the image number stays
    // within the run of flags.
    xSetCtrlImage(kCityFlagImage, kFlagFrame + std::min<int>(c.owner, kNeutralSide));
}

void cityPopupRefresh(xcScreen*) {
    if (!cityValid(gCity)) return;
    const EdCity& c = ed.City[gCity];
    for (int t = 0; t < kNeutralTypes; ++t) xSetCtrlState(kCityToggle + t, typeExists(kNeutralSide, t) ? 0 : 2);
    for (int k = 0; k < 4; ++k) {
        xSetCtrlState(kCityManaKindRadio + k, 0);
        xSetCtrlState(kCityKindRadio + k, 0);
    }
    if (c.file.incomeValue) xEnableSlider(kCityMana);
    else xDisableSlider(kCityMana);
    xEnableSlider(kCityIncome);
    xEnableSlider(kCityPercent);
    for (int32_t id : std::initializer_list<int32_t>{kCityProduction, kCityName, kCityText, kCityMapArea, kCityOk}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void cityPopupNotify(int32_t code) {
    // Popup 22's OK replaces the whole record, so the owner's flag, the chance and the capital
    // label are taken from it again here.
    if (code == 6 && cityValid(gCity)) fillCityPopup(false);
    editorScreenNotify(code);
}

void cityPopupDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kCityMap) {
        drawPopupMap(x, y, 1, gCity);
    } else if (id >= kCityFigure && id < kCityFigure + kNeutralTypes && cityValid(gCity)) {
        const int t = id - kCityFigure;
        if (!typeExists(kNeutralSide, t)) {
            drawEditorArmyFigure(x, y, -1, kNeutralSide, kEmptyFrame, 0, -1, false, false, false, false, false);
            return;
        }
        // Whether a type is chosen is read from the record at each drawing, so after a toggle it
        // is enough to invalidate the figure.
        const bool chosen = holds(ed.City[gCity].file.productionName, typeOf(kNeutralSide, t).shortName);
        drawEditorArmyFigure(x, y, t, kNeutralSide, chosen ? kChosenFrame : kEmptyFrame, 0, -1, false, false, false,
                             false, false);
    }
}

// Runs for presses and for moves, so dragging over the map goes from city to city. The city left
// behind needs no saving, as its changes are already in its record. While the nearest city stays
// the same nothing is filled again.
void pressCityMap(const xcEvent& ev) {
    int mx = 0, my = 0;
    popupMapSquare(ev.localX, ev.localY, mx, my);
    const int city = findNearestCityOfSide(mx, my, 9);
    if (city < 0 || city == gCity) return;
    gCity = city;
    fillCityPopup(true);
    refreshAndRedrawTop();
}

uint16_t cityPopupEvent(xcEvent* ev) {
    if (!cityValid(gCity)) return 0;
    EdCity& c = ed.City[gCity];
    char text[160];
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kCityOk) {
                xScreenStack.xClosePopup();
                markObjectsOnMap();
                return 0;
            }
            if (ev->id == kCityProduction) {
                openCityProductionScreen(gCity);
                return 0;
            }
            if (ev->id >= kCityToggle && ev->id < kCityToggle + kNeutralTypes) {
                const int t = ev->id - kCityToggle;
                if (!typeExists(kNeutralSide, t)) return 0;
                // With four other names already in place this changes nothing, and the figure is
                // simply drawn unchosen again.
                toggleProductionName(c.file.productionName, rec::nameOf(typeOf(kNeutralSide, t).shortName).c_str());
                xInvalidateCtrl(kCityFigure + t);
            }
            refreshAndRedrawTop();
            return 0;
        case xEV_HELP:
            // Help on a neutral type shows what the type is worth.
            if (ev->id >= kCityToggle && ev->id < kCityToggle + kNeutralTypes &&
                typeExists(kNeutralSide, ev->id - kCityToggle)) {
                showArmyTypeOfSide(ev->x, ev->y, kNeutralSide, ev->id - kCityToggle);
                return 0;
            }
            editorScreenStep(*ev, false);
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (ev->id == kCityMapArea) pressCityMap(*ev);
            return 0;
        case xEV_TEXT_CHANGED:
            xGetEntryText(ev->id, text, sizeof text);
            if (ev->id == kCityName) rec::setName(c.file.name, text);
            else if (ev->id == kCityText) rec::setName(c.file.text, text);
            return 0;
        case xEV_LINE_SELECTED:
            // The value is a line of the filtered list, not a kind. The bounds keep the look-up
            // inside the table, and the -1 test passes over lines that stand for no kind.
            if (ev->id == kCityTypes && ev->value >= 0 && ev->value < kCityKinds && gLineToType[ev->value] >= 0) {
                c.file.kind = uint8_t(gLineToType[ev->value]);
                fillCityPopup(false);
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_SLIDER:
            // The percent is stored in 16 bits, but income and extra169 take one byte each, so
            // their sliders must stay within 0 to 255: 260 would be stored as 4.
            if (ev->id == kCityPercent) c.file.percent = int16_t(ev->value);
            else if (ev->id == kCityIncome) c.file.income = uint8_t(ev->value);
            else if (ev->id == kCityMana) c.file.extra169 = uint8_t(ev->value);
            fillCityPopup(false);
            refreshAndRedrawTop();
            return 0;
        case xEV_RADIO_CHOSEN:
            // No label depends on status, so its radios need only the redraw. The second group
            // also decides whether the amount shows as a number or a dash, hence the fill: radio
            // 41 stores 41 - 39 = 2.
            if (ev->id >= kCityKindRadio && ev->id < kCityKindRadio + 4) {
                c.file.status = uint8_t(ev->id - kCityKindRadio);
            } else if (ev->id >= kCityManaKindRadio && ev->id < kCityManaKindRadio + 4) {
                c.file.incomeValue = uint8_t(ev->id - kCityManaKindRadio);
                fillCityPopup(false);
            }
            refreshAndRedrawTop();
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

// ---- Popup 22.

int ownerOf(const EdCity& c) { return std::min<int>(c.owner, kNeutralSide); }

// As in popup 21, full also sets the controls the user works with; without it only the chance
// label follows the copy.
void fillOwnerScreen(bool full) {
    if (full) {
        xSetCtrlCheck(kOwnerFlag, gCopy.flag ? 1 : 0);
        xSetSliderPos(kOwnerChance, gCopy.secondPercent);
        for (int t = 0; t < kOwnerTypes; ++t) xInvalidateCtrl(kOwnerFigure + t);
        xSetListSel(kOwnerList, ownerOf(gCopy));
    }
    xFormatCtrlText(kOwnerChanceLabel, "%d %%", int(gCopy.secondPercent));
}

void ownerScreenRefresh(xcScreen*) {
    // The neutral side adds no types of its own here, so with it as owner the toggles, the chance
    // and the flag are all out of use.
    const int owner = ownerOf(gCopy);
    const bool neutral = owner == kNeutralSide;
    for (int t = 0; t < kOwnerTypes; ++t)
        xSetCtrlState(kOwnerToggle + t, neutral || !typeExists(owner, t) ? 2 : 0);
    if (neutral) xDisableSlider(kOwnerChance);
    else xEnableSlider(kOwnerChance);
    xSetCtrlState(kOwnerFlag, neutral ? 2 : 0);
    xSetCtrlState(kOwnerOk, 0);
    xSetCtrlState(kOwnerCancel, 0);
    xScreenStack.xRedrawDirty();
}

void ownerScreenDraw(int32_t id, int32_t x, int32_t y, int32_t row) {
    if (id == kOwnerList) {
        drawSideRow(row, x, y);
        return;
    }
    if (id < kOwnerFigure || id >= kOwnerFigure + kOwnerTypes) return;
    const int owner = ownerOf(gCopy), t = id - kOwnerFigure;
    if (!typeExists(owner, t)) {
        drawEditorArmyFigure(x, y, -1, owner, kEmptyFrame, 0, -1, false, false, false, false, false);
        return;
    }
    const bool chosen = holds(gCopy.furtherName, typeOf(owner, t).shortName);
    drawEditorArmyFigure(x, y, t, owner, chosen ? kChosenFrame + owner : kEmptyFrame, 0, -1, false, false, false, false,
                         false);
}

uint16_t ownerScreenEvent(xcEvent* ev) {
    if (!cityValid(gOwnerCity)) return 0;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kOwnerOk) {
                // Disabling the controls does not clear what was set under an earlier owner. With
                // a chance of 40 given to one side and neutral chosen afterwards, the copy still
                // holds 40 until this puts 100 in its place.
                if (ownerOf(gCopy) == kNeutralSide) {
                    gCopy.secondPercent = 100;
                    gCopy.flag = 0;
                    for (auto& n : gCopy.furtherName) n[0] = 0, std::fill(std::begin(n), std::end(n), 0);
                }
                // The whole record is replaced, not just the fields of this popup, so a change
                // made to the city elsewhere while popup 22 is open would be overwritten.
                ed.City[gOwnerCity] = gCopy;
                xScreenStack.xClosePopup();
            } else if (ev->id == kOwnerCancel) {
                xScreenStack.xClosePopup();
            } else if (ev->id >= kOwnerToggle && ev->id < kOwnerToggle + kOwnerTypes) {
                const int owner = ownerOf(gCopy), t = ev->id - kOwnerToggle;
                if (owner == kNeutralSide || !typeExists(owner, t)) return 0;
                toggleProductionName(gCopy.furtherName, rec::nameOf(typeOf(owner, t).shortName).c_str());
                xInvalidateCtrl(kOwnerFigure + t);
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_HELP:
            // Help on one of the owner's types shows what the type is worth.
            if (ev->id >= kOwnerToggle && ev->id < kOwnerToggle + kOwnerTypes &&
                typeExists(ownerOf(gCopy), ev->id - kOwnerToggle)) {
                showArmyTypeOfSide(ev->x, ev->y, ownerOf(gCopy), ev->id - kOwnerToggle);
                return 0;
            }
            editorScreenStep(*ev, false);
            return 0;
        case xEV_LINE_SELECTED:
            if (ev->id == kOwnerList) {
                // A side that is not present is refused: the copy stays as it is and the selection
                // goes back to the owner it holds.
                if (sidePresent(ev->value)) {
                    gCopy.owner = uint8_t(ev->value);
                    // The names belong to the former owner's army types, so they are emptied when
                    // the owner is set.
                    for (auto& n : gCopy.furtherName) std::fill(std::begin(n), std::end(n), 0);
                    fillOwnerScreen(true);
                } else {
                    xSetListSel(kOwnerList, ownerOf(gCopy));
                    fillOwnerScreen(false);
                }
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_SLIDER:
            if (ev->id == kOwnerChance) {
                gCopy.secondPercent = int16_t(ev->value);
                fillOwnerScreen(false);
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kOwnerFlag) {
                gCopy.flag = ev->value ? 1 : 0;
                refreshAndRedrawTop();
            }
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

}  // namespace

// All four places are searched before a name is added, so one standing behind a gap is still
// found. With places "", "ELF", "", "ORC", the name "orc" empties the last place, while "DWARF"
// goes into the first. Places are not moved together after a removal.
bool toggleProductionName(char (&names)[4][9], const char* name) {
    if (!name || !name[0]) return false;
    int firstEmpty = -1;
    for (int k = 0; k < 4; ++k) {
        if (!names[k][0]) {
            if (firstEmpty < 0) firstEmpty = k;
            continue;
        }
        if (sameNameIgnoringCase(rec::nameOf(names[k]), name)) {
            // All nine bytes are zeroed, not just the first, because cityProductionHoldsChanges
            // compares bytes and would take leftover letters for a change.
            std::fill(std::begin(names[k]), std::end(names[k]), 0);
            return true;
        }
    }
    if (firstEmpty < 0) return false;
    rec::setName(names[firstEmpty], name);
    return true;
}

uint16_t openCityPopup(int x, int y) {
    // The city is looked for before anything opens, so with none on the map no popup appears.
    // gCity and the list tables are set only after a successful opening; a failed one leaves them
    // alone.
    const int city = findNearestCityOfSide(x, y, 9);
    if (city < 0) return 1;
    const uint16_t r = xScreenStack.xOpenPopup(kCityPopup, cityPopupEvent, cityPopupRefresh, editorScreenCursor,
                                               cityPopupNotify, cityPopupDraw, -1, -1, -1, 0);
    if (r != 0) return r;
    loadPopupMapPicture();
    gCity = city;
    xClearList(kCityTypes);
    for (int k = 0; k < kCityKinds; ++k) gTypeToLine[k] = gLineToType[k] = -1;
    int line = 0;
    for (int k = 0; k < kCityKinds; ++k) {
        const std::string name = rec::nameOf(ed.misc.cityKind[k]);
        // Only accepted kinds get a line, and line counts those alone. A kind without a
        // description is listed by its name.
        if (!cityKindNamed(name.c_str())) continue;
        const char* shown = readTypeDescription(name.c_str(), kFolderCity);
        xAddListLine(kCityTypes, shown[0] ? shown : name.c_str());
        gTypeToLine[k] = line;
        gLineToType[line++] = k;
    }
    fillCityPopup(true);
    refreshAndRedrawTop();
    return 0;
}

uint16_t openCityProductionScreen(int city) {
    if (!cityValid(city)) return 1;
    const uint16_t r = xScreenStack.xOpenPopup(kCityProductionPopup, ownerScreenEvent, ownerScreenRefresh,
                                               editorScreenCursor, editorScreenNotify, ownerScreenDraw, -1, -1, -1, 0);
    if (r != 0) return r;
    gOwnerCity = city;
    gCopy = ed.City[city];
    gOwnerOpened = gCopy;
    xClearList(kOwnerList);
    // The lines carry no text because ownerScreenDraw paints each row. There is one per side in
    // side order, so a line number is the side number.
    for (int s = 0; s < kSidesWithNeutral; ++s) xAddListLine(kOwnerList, "");
    fillOwnerScreen(true);
    refreshAndRedrawTop();
    return 0;
}

int editedCity() { return gCity; }

// The comparison is byte for byte, so the same names in different places count as a change.
// Closing the popup resets neither buffer, so the answer is of use only while popup 22 is open.
bool cityProductionHoldsChanges() { return std::memcmp(&gCopy, &gOwnerOpened, sizeof gCopy) != 0; }

}  // namespace editor
