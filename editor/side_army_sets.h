// The army and hero set popup (12) of the sides page and its set chooser
// (popup 33). Popup 12 edits a copy of one SIDES.DAT record: the second
// text (entry 70), value A (slider 32, 4-8), the kind (radios 39-42), the
// mana maximum and starting mana (sliders 47, 48, enabled only for a kind
// other than 0), the choice (radios 72-75), gold (slider 38), the three
// option bytes (check boxes 33, 34, 71) and the army-set block, slot by slot
// through the catalogue choice (popup 13) or whole from a PGS\<name>.PGS set
// (button 76, popup 33). OK copies the record back; Cancel drops it.
//
// Contract: the catalogues are the game's army-set catalogues (plain army
// types, types with a .SHP, hero types), each sorted by its shown name
// without regard to case; with any of them empty the popup does not open. A
// set file applies only when the game's check of a set record passes and
// the set name stored in it is the name asked for; otherwise nothing
// changes. Kind 0 zeroes the mana maximum and the starting mana; a kind
// other than 0 chosen after kind 0 starts the mana maximum at 5.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/choosers.h"
#include "game/state/scenario_header.h"

namespace editor {

inline constexpr int32_t kSideArmySetPopup = 12;
inline constexpr int32_t kArmySetChooserPopup = 33;

// Opens popup 12 on `record` (one of `ed.sidesFile`), which OK overwrites
// and which must outlive the popup. 0 when it opened; 1 when a catalogue is
// empty (nothing opens) or the record is null.
uint16_t openSideArmySetScreen(SidesFileRecord* record);
// Whether the open popup 12's record (its second text as the entry shows
// it) differs from the one it opened with.
bool sideArmySetHoldsChanges();
// Takes PGS\<setName>.PGS into the open popup's work record: value A,
// options 1 and 2, gold, kind, mana maximum and starting mana, and the
// army-set block. False, nothing changed, when no popup is open, the file
// is missing or refused, or its stored set name is not `setName`.
bool applyArmySetFile(const char* setName);
// Opens popup 33 over popup 12: every PGS\*.PGS listed by its stored set
// name. 0 when it opened.
uint16_t openArmySetChooserScreen();

// The open popup's work record (tests); null while none is open.
const SidesFileRecord* sideArmySetWork();

}  // namespace editor
