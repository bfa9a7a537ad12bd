// What the map page says after a save: one notice (popup 34) naming every
// thing the game would not play as the designer placed it
// (placement_checks.h): quoted names, squares, sides, one concern a row or
// two, and what to do. A save that leaves nothing to the game's choice
// says nothing.
#pragma once
#include <string>
#include <vector>

#include "editor/placement_checks.h"

namespace editor {

inline constexpr int32_t kSaveNotesPopup = 34;

// The words of one concern.
std::string concernText(const PlacementConcern& c);
// The rows of the notice for the concerns: each concern's words wrapped
// to a row's room (its width in the popup's font, and the 63 characters a
// label holds), the last row "... and N more." when they do not all fit.
std::vector<std::string> saveNoteRows(const std::vector<PlacementConcern>& concerns);
// After a save: the notice of the concerns of `ed`, waiting for OK, when
// there is any.
void noteConcernsAfterSave();

}  // namespace editor
