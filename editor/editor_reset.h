// The reset of every static of the editor (a new run, tests).
#pragma once

namespace editor {

void resetEditorGlobals();

}  // namespace editor
