/*
 * Shows how a finished game ended, as a ranking table or a single picture, under two labels.
 * Opening creates the popup first and then sets the labels; the picture or table is painted by the
 * draw callback of one control. Nothing is cached here: labels, ranking and flags are asked from
 * the game-end rules each time, so a redraw picks up changed values. The close button removes the
 * popup and only then calls closeGameOver.
 */
#include "game/screens/game_over.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/game_end.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"

namespace {

enum : int32_t { kFirstLabel = 1, kSecondLabel = 2, kClose = 3, kTable = 4 };
constexpr int kVictoryImage = 197;
constexpr int kDefeatImage = 198;
constexpr int kHeadText = 216;
constexpr int kSideMark = 105;  // + side
constexpr int32_t kFont = 1;
constexpr int16_t kInk = 15, kShade = 10, kShadowStyle = 1;
// Row i starts at 35 + 30 * i below the control's top: 35, 65, 95 and so on, which leaves the
// space above for the headings.
constexpr int kRowTop = 35, kRowStep = 30;
// Room for a realm's name between its shield and the power column.
constexpr int32_t kNameRoom = 74;

// The name, cut with "..." where it would run into the next column.
std::string fitted(const std::string& name) { return xFitTextToWidth(name, kFont, kNameRoom); }

// The labels are kept in a local value, so the strings stay alive while both controls are set from
// them.
void setLabels() {
    const GameOverLabels l = gameOverLabels();
    xSetCtrlText(kFirstLabel, l.first.c_str());
    xSetCtrlText(kSecondLabel, l.second.c_str());
}

void drawRanking(int32_t x, int32_t y) {
    // Ranked anew at each draw, so marking the control dirty is enough to show new figures.
    const std::vector<RankingRow> rows = rankSides();
    xSetFont(kFont, kInk, kShade, 0, kShadowStyle);
    xDrawText(x + 30, y + 5, xTextTable.xGetText(kHeadText, 0));
    xDrawTextCentred(x + 140, y + 5, xTextTable.xGetText(kHeadText, 1));
    xDrawTextCentred(x + 185, y + 5, xTextTable.xGetText(kHeadText, 2));
    xDrawTextCentred(x + 230, y + 5, xTextTable.xGetText(kHeadText, 3));
    char number[16];
    for (size_t i = 0; i < rows.size(); ++i) {
        const RankingRow& r = rows[i];
        const int32_t row = y + kRowTop + int32_t(i) * kRowStep;
        xSetFont(kFont, kInk, kShade, 0, kShadowStyle);
        // A place of 0 or below leaves the first column blank, while the rest of the row is still
        // drawn.
        if (r.place > 0) {
            std::snprintf(number, sizeof number, "%d", r.place);
            xDrawTextCentred(x + 10, row, number);
        }
        xDrawImageFrame(kSideMark + r.side, x + 30, row);
        const SideRecord& side = g.Side[r.side];
        // Only the name takes the side's own colours. The font setting carries over to later text,
        // so the standard one is set again before the numbers and at the start of each row.
        xSetFont(kFont, side.const238, side.const240, 0, kShadowStyle);
        xDrawText(x + 50, row, fitted(rec::nameOf(side.name)).c_str());
        xSetFont(kFont, kInk, kShade, 0, kShadowStyle);
        std::snprintf(number, sizeof number, "%d", r.power);
        xDrawTextCentred(x + 140, row, number);
        std::snprintf(number, sizeof number, "%d", r.cities);
        xDrawTextCentred(x + 185, row, number);
        std::snprintf(number, sizeof number, "%ld", r.gold);
        xDrawTextCentred(x + 230, row, number);
    }
}

void gameOverDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // The callback receives a control's id, and only the table control has anything to paint here.
    if (id != kTable) return;
    const GameEndFlags& f = gameEndFlags();
    // A reached limit takes precedence: the ranking then appears whether or not humans are still
    // in play.
    if (f.limitReached) drawRanking(x, y);
    else xDrawImageFrame(f.humansInPlay ? kVictoryImage : kDefeatImage, x + 21, y + 3);
}

void gameOverRefresh(xcScreen*) {
    xSetCtrlState(kClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t gameOverEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kClose) {
        // The dialog goes first, so that what follows opens over the map.
        xScreenStack.xClosePopup();
        closeGameOver();
        return 0;
    }
    // Of the shared event handling only the screenshot and help steps are asked for.
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

bool openGameOverDialog() {
    if (openScreenPopup(kGameOverLayout, gameOverEvent, gameOverRefresh, standardScreenCursor, standardScreenNotify,
                        gameOverDraw) != 0)
        return false;
    // The texts can be set only after the popup exists, because the controls are addressed by id
    // alone.
    setLabels();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

void redrawGameOverDialog() {
    // Control ids are small numbers that other screens use as well, so without this test the calls
    // below could change a different screen on top.
    if (xScreenStack.xGetScreenId() != kGameOverScreen) return;
    // Marking the control dirty makes gameOverDraw paint the table again; the labels are plain
    // texts and are set directly.
    xMarkCtrlDirty(kTable);
    setLabels();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}
