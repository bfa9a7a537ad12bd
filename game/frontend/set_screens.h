// The screens around army sets: the set picker (popup 82), from which the
// army-set designer takes the type of one slot of a set or a hero set; the
// army-set chooser (popup 80), where the set-up page gives one side its
// player name and army set and where set files are made and deleted; and
// the campaign army upgrade (popup 49), where the points a campaign
// scenario rewards are spent on the army types the campaign carries.
//
// Contract:
// - Picker: a candidate's cost is held to 0..32,000 and worked out in 32
//   bits; OK, or a double click on a line, writes the chosen line back (the
//   "none" line as -1 and an empty name), a click outside closes it and
//   keeps the previous choice.
// - Chooser: every line keeps the file it was read from, so OK and Delete
//   act on that file and never on the file a fresh search puts at its
//   place. Delete asks first, removes only a set file of the PGS folder
//   and refuses the set a side uses. A new set's name is made a plain file
//   name (`cleanFileName`, at most 31 characters); a name of blanks makes
//   nothing. OK sends SetPlayerName (309) for a changed name (at most 19
//   characters, its field) and SetSideSetup (404) for a chosen line, and
//   nothing for a side another machine's player holds.
// - Upgrade: works on copies of the reward and of the campaign record,
//   writes the record back only on Done and then goes on with the
//   campaign. Each kind of each slot rises at most one level per campaign,
//   and only with points of that kind left.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/campaign_file.h"

struct ArmySetRecord;

inline constexpr int32_t kSetPickerLayout = 82;
inline constexpr int32_t kSetPickerScreen = 82;
inline constexpr int32_t kArmySetChooserLayout = 80;
inline constexpr int32_t kArmySetChooserScreen = 80;
inline constexpr int32_t kCampaignArmyLayout = 49;
inline constexpr int32_t kCampaignArmyScreen = 49;

// The longest name of a set file, and of a side's player (309's field).
inline constexpr int kArmySetNameMax = 31;
inline constexpr int kPlayerNameMax = 19;

#pragma pack(push, 1)
// One entry of the designer's list (48 bytes): the type or hero set's file
// name, its display name, its base value, its level and its flag.
struct SetCandidate {
    char file[9];
    char name[33];
    int16_t value;
    int16_t level;
    uint8_t flag;
    uint8_t spare;
};
#pragma pack(pop)
static_assert(sizeof(SetCandidate) == 48);
static_assert(offsetof(SetCandidate, value) == 42);
static_assert(offsetof(SetCandidate, flag) == 46);

// The slot groups of the picker: 1-3 the groups of an army set, 4 and -1
// others, 5 a hero set.
inline constexpr int kPickerHeroSetGroup = 5;
inline constexpr int kPickerAlliesGroup = 4;
inline constexpr int kSetCostMax = 32000;

// What the army-set designer lends these screens: the point budget check
// of a set file, the designer itself, and how often a type already stands
// in a slot group of the set being designed. Until the designer registers
// them, every set counts as within the budget, Edit stays disabled, and no
// type counts as standing twice.
struct ArmySetDesignerHooks {
    bool (*withinPoints)(const char* path) = nullptr;
    void (*openDesigner)(const char* path) = nullptr;
    int (*countDuplicates)(const SetCandidate& c, int group, int slot) = nullptr;
};
void setArmySetDesignerHooks(const ArmySetDesignerHooks& hooks);

// The picker's price parameters and the cost of one candidate.
struct SetPickerPrices {
    int numerator = 1, denominator = 1;
    int threshold = kSetCostMax + 1;
    int multiplier = 1;
};
int setPickerCost(const SetCandidate& c, const SetPickerPrices& prices, int group, int slot, bool slotLimits,
                  int duplicates);

// Opens the picker over `count` candidates (read until it closes) with the
// choice taken from `*chosenIndex`; `chosenName` has room for 9 bytes.
// Returns at once: 0, or the screen stack's status (1 for a bad request).
uint16_t openSetPickerScreen(const SetCandidate* candidates, int count, bool addNone, int numerator,
                             int denominator, int threshold, int multiplier, int16_t* chosenIndex,
                             char* chosenName, int group, int slot);

// One line of the chooser: the set's name and its file (without ".PGS").
struct ArmySetLine {
    std::string name;
    std::string file;
};
// The sets of PGS\*.PGS in the folder's order; a file that cannot be read
// as a set is left out.
std::vector<ArmySetLine> armySetLines();
// Writes PGS\<name>.PGS: the set `name` with the sixteen default army types
// and the four default hero sets. The name is cleaned first; false when
// nothing is left of it or the file cannot be written.
bool createDefaultArmySet(const char* name);
// The record createDefaultArmySet writes.
ArmySetRecord defaultArmySet(const char* name);
// Chooses, in the open chooser, the line of the set named `name` (case
// aside) and scrolls to it; false when there is none.
bool selectArmySetByName(const char* name);

// Opens the chooser for side 0..7. 0, or the screen stack's status (1 for
// a side outside 0..7).
uint16_t openPictureSetScreen(int side);
// The designer saved a set under a new name: the chooser lists it and
// chooses it, at once when it is on top, else when it is uncovered.
void noteNewArmySet(const char* name);
// The chooser's lines while it is open (tests).
const std::vector<ArmySetLine>& pictureSetLines();


inline constexpr int kUpgradeSlots = 8;
inline constexpr int kUpgradeKinds = 5;

// Opens the upgrade for the campaign record `gCampaignState`; nothing for
// a count below 1. 0 when it opened.
uint16_t openCampaignArmyScreen(const CampaignReward& reward);
// While it is open (tests): the work level of a slot and kind, the points
// of a kind left, and whether a step of `delta` is allowed.
int campaignWorkLevel(int slot, int kind);
int campaignPointsLeft(int kind);
bool campaignStepAllowed(int slot, int kind, int delta);
