// The loader of the map editor: every file of the current scenario folder
// and the type files it names, read into `ed` and the game's map and
// terrain table through the game's own readers of each format, under the
// progress box. Staged: `ed`, the map and the terrain table are replaced
// only when every step passed.
#pragma once

namespace editor {

// The steps in order (text 92's variants and percents on the box); true
// when all passed. On a refusal `ed`, the map and the terrain table are as
// they were and the reader's error text (text 490) is left for the page's
// notice.
bool loadScenarioForEditing();

}  // namespace editor
