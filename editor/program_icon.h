// The editor's icon resource 128: the window's icon, a quill over a sheet
// of map, built in so that it needs no file.
#pragma once
#include "engine/core/icon_resources.h"

namespace editor {

inline constexpr int kEditorIconId = 128;

// The editor's icon table (icon 128, then the end entry).
const xIconResource* editorIcons();

}  // namespace editor
