// The sides page (6): which of the eight sides take part (check boxes
// 22-29), their names (entries 13-20), their shields (images 31-38, chosen
// in popup 11 by buttons 39-46) and their army and hero sets (popup 12 by
// buttons 47-54, 55 the neutral side's; a set button is locked while its
// side does not take part).
// It edits the editor's image of SIDES.DAT (`ed.sidesFile`); Save writes it
// back and returns to the hub (a failed write shows the not-written notice
// and stays), Back and Ctrl+Q return without writing, asking first when
// something was changed. A file missing or short is
// said in a notice when the page opens: the page then shows only the sides
// it read and keeps Save locked.
#pragma once
#include <cstdint>

#include "game/state/scenario_header.h"

namespace editor {

inline constexpr int32_t kSidesPage = 6;

// Reads the current scenario's SIDES.DAT over `ed.sidesFile` through the
// game's reader: its whole records, every record after them cleared, each
// side read having its shield cell composed. The number of records read
// (9 when whole; 0 when the file does not open).
int readSidesFile();
// Whether the last read took all nine records: only then may the page
// write the file, so that no record the page did not read is written.
bool sidesFileWhole();
// Writes `ed.sidesFile` whole as SIDES.DAT with the game's writer (through
// a temporary); false when it could not be written.
bool writeSidesImage();

// Whether the page holds work Save has not written: the image with the
// typed names differs from the one the page opened on. Back and Ctrl+Q
// then ask before the work is dropped.
bool sidesPageHasUnsavedWork();
// The page's Save: the typed names taken and SIDES.DAT written; false,
// with a notice, when the file was not read whole or could not be written.
bool saveSidesPage();

// Opens page 6 on the current scenario. 0, or the screen stack's status.
uint16_t openSidesPage();

}  // namespace editor
