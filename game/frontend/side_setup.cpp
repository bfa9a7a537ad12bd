/*
 * Handles what a side brings into a game: its property mask, with costs and a point limit, and its
 * army set. The details dialog edits a working mask in gDetails and sends it on OK if it differs
 * from the one it opened with; msgSetSideProperties then writes it to the side. Two further passes
 * fit out the computer sides: one loads default army sets, the other raises their properties to
 * the strongest side's points. Both the dialog and the second pass rely on propertyPoints, which
 * takes its costs from the text table.
 */
#include "game/frontend/side_setup.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/font_list.h"
#include "engine/pump.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/setup_page.h"
#include "game/rules/message_senders.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/carried_records.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

constexpr int kTextPropertyName = 52, kTextPropertyEffect = 53, kTextPropertyCost = 54, kTextDetailsTitle = 50,
              kTextPointLimit = 51;
// A limit of 34 or more means that there is none; overLimit and the limit label both test for it.
constexpr int kNoPointLimit = 34;

// The groups of properties that exclude one another, as bit masks.
constexpr uint32_t kPropertyGroups[] = {0x7, 0x38, 0xC0, 0x300, 0x1800, 0xC000, 0x30000, 0xC0000};

// The masks of the levels 1-8 (drawn with the dice) and 9-33 (one each).
constexpr uint32_t kLevel1[] = {1, 8, 262144, 256};
// A mask listed twice is drawn twice as often: 9 (bits 0 and 3) comes up on two of the six rolls.
constexpr uint32_t kLevel2[] = {9, 9, 2097152, 262145, 512, 16};
constexpr uint32_t kLevels3To8[6][8] = {
    {2, 32, 16384, 524288, 17, 262153, 2359296, 520},
    {10, 258, 16385, 16385, 8192, 8192, 2097664, 2359304},
    {4, 262177, 16393, 2621440, 8193, 8200, 16393, 32768},
    {12, 32769, 16386, 2621448, 8201, 8208, 16386, 270337},
    {20, 32777, 16394, 2621449, 24576, 1056769, 2105345, 270345},
    {8202, 532481, 24577, 8713, 8480, 1318913, 2105856, 2367496},
};
constexpr uint32_t kLevels9To33[] = {24585,   24578,   2121737, 286753,  2138128, 1089553, 40972,
                                     40980,   40996,   303140,  1089572, 565284,  630820,  2662436,
                                     2727972, 3711012, 3776548, 3776804, 3842084, 3842340, 3842596,
                                     3844644, 3846692, 3846756, 3846820};
// In hexadecimal 0x3AB6A4: the highest bit of each of the eight groups above, plus bits 10, 13, 20
// and 21, which belong to no group.
constexpr uint32_t kFullMask = 3847844;

// The default sets of the computer sides, one per side, in PGS\.
constexpr const char* kDefaultSets[kSides] = {"WARDENS.PGS", "HILLMEN.PGS", "RIVERS.PGS", "EMBERS.PGS",
                                              "GROVES.PGS",  "TIDES.PGS",   "FROST.PGS",  "SHADOWS.PGS"};

void pauseSecond() { xTimer.xWait(10, 0, 1); }

// ---- the side details (dialog 129) -----------------------------------------

enum : int32_t {
    kCancel = 1,
    kTitle = 3,
    kOk = 4,
    kList = 5,
    kPointsLabel = 7,
    kAdd = 9,
    kClear = 10,
    kFirstChosenLabel = 11,  // 11..22
    kLimitLabel = 23,
};
// Twelve labels are enough for kFullMask, which has twelve bits set. A mask with more would have
// the rest left off the list, though their points are still counted.
constexpr int kChosenLabels = 12;
constexpr int kRowFont = 5, kRowColour = 144, kSelectedColour = 10;

struct Details {
    int side = -1;
    uint32_t mask = 0;
    // The mask as it was on opening, kept to tell on OK whether there is anything to send.
    uint32_t unchanged = 0;
} gDetails;

int pointLimit() { return gMenu.slider25; }
// Reaching the limit is allowed: with a limit of 5, 5 points pass and 6 disable OK.
bool overLimit() { return pointLimit() < kNoPointLimit && propertyPoints(gDetails.mask) > pointLimit(); }

void detailsFill() {
    int label = kFirstChosenLabel;
    for (int bit = 0; bit < kSideProperties && label < kFirstChosenLabel + kChosenLabels; ++bit) {
        if (!(gDetails.mask & (1u << bit))) continue;
        // The number counts the chosen properties, not the bits: mask 0x9 gives "1." for bit 0 and
        // "2." for bit 3.
        const std::string line = std::to_string(label - kFirstChosenLabel + 1) + ". " +
                                 xTextTable.xGetText(kTextPropertyName, bit) + "  (" +
                                 xTextTable.xGetText(kTextPropertyEffect, bit) + ",  " +
                                 xTextTable.xGetText(kTextPropertyCost, bit) + ")";
        xSetCtrlText(label++, line.c_str());
    }
    for (; label < kFirstChosenLabel + kChosenLabels; ++label) xSetCtrlText(label, "");
    xSetCtrlText(kPointsLabel, std::to_string(propertyPoints(gDetails.mask)).c_str());
}

void detailsRefresh(xcScreen*) {
    xSetCtrlState(kOk, overLimit() ? 2 : 0);
    xSetCtrlState(kAdd, xGetListSel(kList) >= 0 ? 0 : 2);
    xSetCtrlState(kClear, 0);
    xSetCtrlState(kCancel, 0);
    xScreenStack.xRedrawDirty();
}

void addSelected() {
    const int row = xGetListSel(kList);
    // A list row is also the property's bit number, because the list is filled with one row per
    // bit. Without a selection the row is negative and nothing is added.
    if (row < 0 || row >= kSideProperties) return;
    gDetails.mask = chooseProperty(gDetails.mask, row);
    detailsFill();
    detailsRefresh(nullptr);
}

uint16_t detailsEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kAdd) {
                addSelected();
            } else if (ev->id == kClear) {
                gDetails.mask = 0;
                detailsFill();
                detailsRefresh(nullptr);
            } else if (ev->id == kOk) {
                // Tested again here, so that OK cannot send a mask over the limit whatever state
                // the button is in.
                if (overLimit()) return 0;
                const int side = gDetails.side;
                const uint32_t mask = gDetails.mask;
                const bool changed = mask != gDetails.unchanged;
                xScreenStack.xClosePopup();
                if (changed) sendSetSideProperties(side, int32_t(mask));
            } else if (ev->id == kCancel) {
                xScreenStack.xClosePopup();
            }
            return 0;
        case xEV_LINE_ACTIVATED:
            if (ev->id == kList) addSelected();
            return 0;
        case xEV_LINE_SELECTED:
            // The selected row has its own colour, set in detailsDraw, so the list must be redrawn
            // when the selection moves. The refresh enables the add button.
            xInvalidateCtrl(kList);
            detailsRefresh(nullptr);
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

// The list's lines are added as empty strings; their text is drawn here, as name, effect and cost
// in columns at 0, 75 and 200.
void detailsDraw(int32_t id, int32_t x, int32_t y, int32_t row) {
    if (id != kList || row < 0 || row >= kSideProperties) return;
    const bool selected = xGetListSel(kList) == row;
    xSetFont(kRowFont, int16_t(selected ? kSelectedColour : kRowColour), 0, 0, xTEXT_PLAIN);
    xDrawText(x, y, xTextTable.xGetText(kTextPropertyName, row));
    xDrawText(x + 75, y, xTextTable.xGetText(kTextPropertyEffect, row));
    xDrawText(x + 200, y, xTextTable.xGetText(kTextPropertyCost, row));
}

}  // namespace

int propertyCost(int bit) {
    if (bit < 0 || bit >= kSideProperties) return 0;
    const char* text = xTextTable.xGetText(kTextPropertyCost, bit);
    // atoi reads the leading digits and stops: "3 points" would cost 3, and a text that does not
    // start with a number costs 0. The texts of this table therefore set the rules for points.
    return text ? std::atoi(text) : 0;
}

int propertyPoints(uint32_t mask) {
    int points = 0;
    for (int bit = 0; bit < kSideProperties; ++bit)
        if (mask & (1u << bit)) points += propertyCost(bit);
    return points;
}

// Clears the rest of the bit's group before setting it, so a new choice replaces its rival: mask
// 0x9 with bit 1 loses bit 0 and becomes 0xA. A bit in no group is simply added, and one out of
// range changes nothing.
uint32_t chooseProperty(uint32_t mask, int bit) {
    if (bit < 0 || bit >= kSideProperties) return mask;
    const uint32_t b = 1u << bit;
    for (uint32_t group : kPropertyGroups)
        if (group & b) mask &= ~group;
    return mask | b;
}

uint32_t propertyMaskForLevel(int level) {
    if (level <= 0) return 0;
    // The -1 turns a roll of 1 to 4 into an index of 0 to 3. The number of sides here and below
    // must match the length of the table's row.
    if (level == 1) return kLevel1[xRollDice(1, 4, -1)];
    if (level == 2) return kLevel2[xRollDice(1, 6, -1)];
    if (level <= 8) return kLevels3To8[level - 3][xRollDice(1, 8, -1)];
    // One fixed mask for each level: level 9 is index 0 and level 33 is index 24, the last. Higher
    // levels get the full mask.
    if (level <= 33) return kLevels9To33[level - 9];
    return kFullMask;
}

void msgSetSideSetup(int side, const ArmySetRecord& r) {
    // The whole record is checked before the first field is written, so a refused set leaves the
    // side as it was.
    if (side < 0 || side >= kSides || !armySetRecordFits(r)) {
        xLog(0, "set-up: an army set for side %d was refused\n", side);
        return;
    }
    SideRecord& s = g.Side[side];
    s.setup216 = r.valueA;
    s.goldFlag = r.option1;
    s.setupByte = r.option2;
    s.gold = r.gold;
    s.manaValue = r.kind;
    s.manaMax = r.manaMax;
    s.mana = r.mana;
    s.armySet = r.set;
    // The set's name is also kept in a list by side; loadComputerArmySets takes a non-empty name
    // there to mean that the side already has a set.
    rec::copyName(g.armySetName[side], r.set.setName);
    refreshSetupPage(true);
}

void msgSetSideProperties(int side, int32_t mask) {
    if (side < 0 || side >= kSides) return;
    // The side's flags are replaced, not merged, and bits outside kSidePropertyBits are dropped.
    g.Side[side].flags = uint32_t(mask) & kSidePropertyBits;
    refreshSetupPage(false);
}

const char* defaultArmySetFile(int side) { return side >= 0 && side < kSides ? kDefaultSets[side] : ""; }

void loadComputerArmySets() {
    // With several players only player 0 goes on, so the sets are sent once and not by every
    // machine.
    if (playerCount() > 1 && ownPlayer() != 0) return;
    bool humanWithSet = false;
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && g.Side[s].control == kControlHuman && g.armySetName[s][0]) humanWithSet = true;
    // Default sets are given out only when at least one human side has a set of its own.
    if (!humanWithSet) return;
    for (int s = 0; s < kSides; ++s) {
        if (!g.Side[s].present || g.Side[s].control != 2 || g.armySetName[s][0]) continue;
        ArmySetRecord r;
        const std::string file = std::string("PGS\\") + kDefaultSets[s];
        if (!readArmySetFile(kDefaultSets[s], kFolderArmySets, r)) {
            xLog(0, "set-up: the army set %s for side %d could not be read\n", file.c_str(), s);
            // A file that cannot be read costs only its own side the set; the loop goes on with
            // the others.
            continue;
        }
        // With several players the record goes out as a message; alone, it is applied directly.
        if (playerCount() > 1) sendSetSideSetup(s, &r);
        else msgSetSideSetup(s, r);
        pauseSecond();
    }
}

void equaliseSideProperties() {
    if (!gMenu.check23) return;
    // The highest total among the present sides that are not out, computer sides included. If no
    // side has points there is nothing to match.
    int best = 0;
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && g.Side[s].control != kControlOut && propertyPoints(g.Side[s].flags) > best)
            best = propertyPoints(g.Side[s].flags);
    if (best <= 0) return;
    for (int s = 0; s < kSides; ++s) {
        if (!g.Side[s].present || g.Side[s].control != 2 || propertyPoints(g.Side[s].flags) >= best) continue;
        // The point total serves as the level: if the best side has 5 points, each computer side
        // below 5 gets a mask drawn from the level 5 row. Sides already at the best total keep
        // theirs.
        msgSetSideProperties(s, int32_t(propertyMaskForLevel(best)));
        pauseSecond();
    }
}

int openSideDetailsScreen(int side) {
    if (side < 0 || side >= kSides) return 1;
    // Set before the popup opens, since the refresh and draw callbacks work from it. Both masks
    // start out equal, so OK without a change sends nothing.
    gDetails = Details{side, g.Side[side].flags & kSidePropertyBits, g.Side[side].flags & kSidePropertyBits};
    const uint16_t r = openScreenPopup(kSideDetailsDialog, detailsEvent, detailsRefresh, screenCursor,
                                       standardScreenNotify, detailsDraw);
    if (r != 0) return r;
    const std::string name = rec::nameOf(g.Side[side].name);
    xSetCtrlText(kTitle, formatTextName(xTextTable.xGetText(kTextDetailsTitle, 0), name.c_str()).c_str());
    xSetLabelStyle(kTitle, g.Side[side].const238, g.Side[side].const240, g.Side[side].const240);
    const int n = pointLimit();
    // Text 0 is for no limit, 1 for a limit of exactly one point, and 2 for other numbers, 0 among
    // them.
    const std::string limit = n >= kNoPointLimit ? std::string(xTextTable.xGetText(kTextPointLimit, 0))
                                                 : formatTextNumber(xTextTable.xGetText(kTextPointLimit, n == 1 ? 1 : 2), n);
    xSetCtrlText(kLimitLabel, limit.c_str());
    for (int i = 0; i < kSideProperties; ++i) xAddListLine(kList, "");
    detailsFill();
    detailsRefresh(nullptr);
    return 0;
}

// Gives the working mask, which keeps its last value after the dialog closes, even on cancel.
uint32_t sideDetailsMask() { return gDetails.mask; }
