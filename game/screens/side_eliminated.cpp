#include "game/screens/side_eliminated.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/gfx/image_frame.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/display_random.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t { kText = 1, kOk = kSideEliminatedOkButton, kShield = 4 };
constexpr int kFallText = 210;
constexpr int kSideShield = 17;  // + side

int gSide = 0;

void eliminatedDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kShield) xDrawImageFrame(kSideShield + gSide, x, y);
}

void eliminatedRefresh(xcScreen*) {
    xSetCtrlState(kOk, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t eliminatedEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kOk) {
        // Closed, the box ends a wait on it by itself; answering here would
        // end the program's own loop when nothing waits (over the network).
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

bool openSideEliminatedDialog(int side) {
    if (side < 0 || side >= kSides) return false;
    gSide = side;
    if (openScreenPopup(kSideEliminatedLayout, eliminatedEvent, eliminatedRefresh, standardScreenCursor,
                        standardScreenNotify, eliminatedDraw) != 0)
        return false;
    // The wording is the display's own draw: no generator of the game moves.
    const int variants = xTextTable.xVariantCount(kFallText);
    const int variant = variants > 1 ? displayRoll(1, variants, -1) : 0;
    const std::string name = rec::nameOf(g.Side[side].name);
    xSetCtrlText(kText, formatTextName(xTextTable.xGetText(kFallText, variant), name.c_str()).c_str());
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    if (playerCount() <= 1) xTavr.xMessageLoop();
    return true;
}
