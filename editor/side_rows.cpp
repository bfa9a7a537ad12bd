/*
 * Draws one row of a side list, choosing between the side's own name and colour and the shared
 * absent text by the side's present mark.
 */
#include "editor/side_rows.h"

#include "editor/ed_record.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "game/state/record_io.h"

namespace editor {

namespace {
constexpr int16_t kAbsentColour = kSideTextColour[kNeutralSide];
constexpr int kAbsentSideText = 2;
// The editor's small font: its font 1 is the title face.
constexpr int32_t kRowFont = 3;
}  // namespace

// The range test comes first, so a side out of range answers false without indexing `ed.Side`.
bool sidePresent(int side) { return side >= 0 && side < kSidesWithNeutral && ed.Side[side].present != 0; }

void drawSideRow(int side, int32_t x, int32_t y) {
    if (side < 0 || side >= kSidesWithNeutral) return;
    if (sidePresent(side)) {
        xSetFont(kRowFont, kSideTextColour[side], 0, 0, 0);
        xDrawText(x + 4, y + 1, rec::nameOf(ed.Side[side].name).c_str());
    } else {
        xSetFont(kRowFont, kAbsentColour, 0, 0, 0);
        xDrawText(x + 4, y + 1, xTextTable.xGetText(kAbsentSideText, 0));
    }
}

}  // namespace editor
