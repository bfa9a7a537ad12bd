// The sides page (6): which of the eight sides take part (check boxes
// 22-29), their names (entries 13-20), their shields (images 31-38, chosen
// in popup 11 by buttons 39-46) and their army and hero sets (popup 12 by
// buttons 47-54, 55 the neutral side's; a set button is locked while its
// side does not take part).
// It edits the editor's image of SIDES.DAT (`ed.sidesFile`); Save writes it
// back and returns to the hub (a failed write shows the not-written notice
// and stays), Back returns without writing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/scenario_header.h"

namespace editor {

inline constexpr int32_t kSidesPage = 6;

// Ends every name of a record read from a file within its field.
void endSidesFileNames(SidesFileRecord& r);
// A file's whole records over the table's first ones, their names ended;
// the number taken.
int parseSidesRecords(const std::vector<uint8_t>& bytes, SidesFileRecord (&sides)[kSidesWithNeutral]);
// Reads the current scenario's SIDES.DAT over `ed.sidesFile`: whole
// records only, the rest left as they were; each side's shield cell
// composed. False when the file does not open.
bool readSidesFile();
// `ed.sidesFile` as the file's bytes (all nine records).
std::string laySidesImage();
// Writes `ed.sidesFile` whole as SIDES.DAT (through a temporary); false when
// it could not be written.
bool writeSidesImage();

// Opens page 6 on the current scenario. 0, or the screen stack's status.
uint16_t openSidesPage();

}  // namespace editor
