// The busy cursor (animated type 2) the editor shows before a long pass
// over the map.
#pragma once
#include "engine/gfx/anim_cursor.h"

namespace editor {

inline void showBusyCursor() {
    if (xAnimCursor) xAnimCursor->xSetType(2);
}

}  // namespace editor
