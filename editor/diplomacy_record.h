// The diplomacy record popup (14): one DIPLOM.INI record of the diplomacy
// page, or a new one: its two sides (row lists 11 and 12), its relation
// (list 13: the four states, then seven attitudes) and its chance (slider
// 7). OK stores it (a new record is appended) and is locked until both
// sides and a relation are chosen and the sides differ; Delete (4) removes
// an existing record; Cancel changes nothing.
#pragma once
#include <cstdint>

#include "editor/diplomacy_page.h"

namespace editor {

inline constexpr int32_t kDiplomacyRecordPopup = 14;

// The relation list's line of a record: the state for kind 0 (-1 outside
// 0..3), else 4 + the attitude's band; -1 for a negative kind.
int relationLine(int16_t kind, int16_t value);

// Opens popup 14 on record `index` of the table, or on a new record when
// the index is not below the count (none when the table is full). 0, or
// the screen stack's status (1 when nothing opened).
uint16_t openDiplomacyRecordScreen(DiplomacyTable& table, int index);
// Whether the open popup's record differs from the one it opened with.
bool diplomacyRecordHoldsChanges();

}  // namespace editor
