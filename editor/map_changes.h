// Whether the scenario on the map page holds work that is not in its files:
// a copy of the map and of `ed` taken when the page loaded the scenario and
// after each save, compared with them as they are now.
#pragma once

namespace editor {

// The map and `ed` as they are now count as saved.
void markMapEditorSaved();
// True when the map or `ed` differs from the copy (or none was taken).
bool mapEditorHasUnsavedWork();

void resetMapChanges();

}  // namespace editor
