// What the editor's popups choose from: an effect of a set of opcodes
// (popup 6), one of the scenario's items (popup 20), and the first line of
// a type's description file, shown wherever a type is listed.
//
// Contract: each chooser answers through its callback once it closes: the
// chosen thing, or none on Cancel or with nothing selected. Rows are sorted
// by their shown text without regard to case, equal texts keeping their
// order; OK is unavailable while no row is selected.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/ed_record.h"
#include "editor/item_chooser.h"
#include "game/state/effect.h"

namespace editor {

inline constexpr int32_t kEffectChooserPopup = 6;
inline constexpr int32_t kCatalogueChoicePopup = 13;
inline constexpr int32_t kScenarioItemChooserPopup = 20;
inline constexpr int kEffectRows = 360;

// The first line (at most 127 characters) of "<name>.TXT" in the folder
// kind, in a buffer the next call overwrites; empty when it does not open
// or the name is not a plain file name.
const char* readTypeDescription(const char* name, int folderKind);

#pragma pack(push, 1)
// An entry of a catalogue of type files: its file name and description.
struct CatalogueEntry {
    char fileName[9];
    char description[32];
};
#pragma pack(pop)
static_assert(sizeof(CatalogueEntry) == 41);

// Popup 13: one line per entry (its description) and, with `allowNone`, a
// last line of text 15; the current choice's line selected (the "none" line
// for a choice below 0). OK or a double click on a line confirms the line
// last selected: its index and file name, or -1 and an empty name for the
// "none" line; confirming with no line selected, or a press outside the
// popup, changes nothing. `choice` and `nameBuffer` (9 bytes) must outlive
// the popup. 0 when it opened.
uint16_t openCatalogueChoice(const CatalogueEntry* catalogue, int count, bool allowNone, int16_t* choice,
                             char* nameBuffer, int x, int y);

// One row of the effect chooser: its text (the long description cut to 31
// characters) and its effect.
struct EffectRow {
    std::string text;
    EffectRecord effect;
};
// The rows of the opcodes, in the order of the opcodes and each one's
// values (opcode 20: one per spell file), sorted; at most 360 (the rest is
// not offered).
std::vector<EffectRow> effectChooserRows(const std::vector<int16_t>& opcodes);
// The text a row of the effect shows.
std::string effectRowText(const EffectRecord& effect);

// Null on Cancel or with no row selected.
using EffectChosenFn = void (*)(const EffectRecord* chosen);
// What the chooser is asked for, which its title names (variants of text
// 200).
enum class EffectChoice : int { Ability = 0, ItemEffect = 1, Reward = 2 };
// Popup 6 titled by `what`; the rows whose text is the current effect's are
// selected (the last stays). 0 when it opened; nothing for an empty opcode
// list.
uint16_t openEffectChooserScreen(const std::vector<int16_t>& opcodes, EffectChosenFn callback,
                                 const EffectRecord* current, EffectChoice what);

// One line of the scenario item chooser.
struct ScenarioItemEntry {
    std::string fileName;  // empty: the "none" line
    std::string shown;
    int percent;
};
// From ITEM.DAT: the "none" line first when asked, then group 1 (100), group
// 2 with the file's percent when it is above 0, group 3 (100); display names
// from the item files; sorted from the second entry on.
std::vector<ScenarioItemEntry> scenarioItemEntries(bool withNone);

// Null name (and 0) on Cancel or with no line selected.
using ItemChosenFn = void (*)(const char* fileName, int percent);
// Popup 20, started with `percent`, the preselected item's line selected.
uint16_t openScenarioItemChooser(int percent, ItemChosenFn callback, const char* preselected, bool withNone);

// A chosen item into a ruin's or a hero's item slot: an empty name empties
// the slot; otherwise its file name and chance, and the item's name when
// "ITEMS\<name>.ITM" reads (else the name it had stays).
void pickScenarioItem(EdItem& slot, const char* fileName, int percent);
// The chance popup 20 opens with for a ruin's or a hero's item slot: the
// slot's own, or 100 for an empty slot, as a new item placement starts, so
// that an item chosen as the chooser opens is in play.
int chanceToOfferFor(const EdItem& slot);
// The row of item slot k (0-2) in the ruin and hero popups: "1. -" for an
// empty slot, else "1. Ash staff (30 %)" with the item named as the choosers
// name it (its file after the name where another item file bears the name:
// "1. Ash staff  (ASHSTAF3) (30 %)"), the name cut after a whole word and
// closed by "..." where the row would pass `room` pixels in `font`.
std::string itemSlotRow(int k, const EdItem& slot, const ItemShownNames& names, int room, int32_t font);

}  // namespace editor
