// The diplomacy page (7): the scenario's starting relations, the records of
// DIPLOM.INI, one row each (up to 14), with the row after the last free for
// a new one. A damaged DIPLOM.INI is said in a notice when the page opens.
// A row's button opens the diplomacy record popup (14) on it;
// Save writes DIPLOM.INI and returns to the hub (a failed write shows the
// not-written notice and stays); Back and Ctrl+Q return, asking first when
// the table holds changes not saved.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/rules/placement_files.h"

namespace editor {

inline constexpr int32_t kDiplomacyPage = 7;
inline constexpr int kDiplomacyRows = 14;

struct DiplomacyTable {
    std::array<DiplomIniRecord, kDiplomacyRows> records{};
    int16_t count = 0;
};

// The page's table (tests).
DiplomacyTable& diplomacyTable();
// A file's bytes as the table, through the game's reader: its whole
// records, the first 14 of them; `whole` (when given) false when the file
// is damaged (a bad count or a short record).
DiplomacyTable parseDiplomacyFile(const std::string& bytes, bool* whole = nullptr);
// Reads the current scenario's DIPLOM.INI (none: an empty table) and its
// SIDES.DAT into the editor's side records (the sides page's reader: a
// side it could not read has no name). False when DIPLOM.INI is damaged:
// the table then holds the whole records before the damage.
bool readDiplomacyFile();
// Writes the count and the records whole with the game's writer; false
// when it could not be written.
bool writeDiplomacyFile();
// Whether the table differs from the one the page opened on (or last
// saved): Back, Ctrl+Q and the close box then ask before it is dropped.
bool diplomacyPageHasUnsavedWork();
// The page's Save: DIPLOM.INI written; false, with the not-written notice,
// when it could not be.
bool saveDiplomacyPage();

// The text of a relation: text 90 with the state, or text 91 with the band
// of the attitude value.
std::string relationText(int16_t kind, int16_t value);
// The band (0-6) of an attitude value: below -5, -5..-1, 0, 1..5, 6..10,
// 11..20, 21 and above.
int attitudeBand(int16_t value);

// Opens page 7. 0, or the screen stack's status.
uint16_t openDiplomacyScreen();

}  // namespace editor
