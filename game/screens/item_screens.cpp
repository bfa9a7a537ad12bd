#include "game/screens/item_screens.h"

#include <algorithm>

#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/effects.h"
#include "game/rules/spells.h"
#include "game/screens/frame_canvas.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t { kIlClose = 2, kIlCount = 3, kIlRows = 4 };
enum : int32_t { kIiName = 1, kIiPicture = 2, kIiFirst = 3, kIiSecond = 4, kIiText = 5, kIiSingle = 6 };
constexpr int kIlCountText = 295;
constexpr int kIlBitmap = 83, kIlCell = 32, kIlColumns = 8;
constexpr int kIlBack = 10, kIlNameColour = 15, kIlValueColour = 13, kIlEffectColour = 86;

int gInfoItem = -1;

int itemTop() { return std::clamp<int>(g.nItem, 0, kItems); }

std::string effectText(const EffectRecord& e) {
    char buffer[128] = {};
    getEffectText(e, true, buffer, sizeof buffer);
    return buffer;
}

void drawItemCell(int item, int32_t x, int32_t y) {
    const unsigned pic = g.Item[item].picture();
    frameCanvas(0).copy(kIlBitmap, int(pic % kIlColumns) * kIlCell, int(pic / kIlColumns) * kIlCell, kIlCell, kIlCell,
                        x, y);
}

// The catalogue.
void ilRefresh(xcScreen*) {
    xSetCtrlState(kIlClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t ilEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kIlClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    if (ev->type == xEV_LINE_RIGHT_CLICKED && ev->id == kIlRows) {
        if (ev->value >= 0 && ev->value < itemTop()) openItemInfoScreen(int(ev->value), ev->x, ev->y);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void ilDraw(int32_t id, int32_t x, int32_t y, int32_t line) {
    if (id != kIlRows || line < 0 || line >= itemTop()) return;
    const ItemRecord& it = g.Item[line];
    xFillRect(x, y, kIlCell, kIlCell, kIlBack);
    drawItemCell(line, x, y);
    xSetFont(1, kIlNameColour, 0, 0, xTEXT_PLAIN);
    xDrawText(x + 36, y + 9, rec::nameOf(it.name).c_str());
    xSetFont(1, kIlValueColour, 0, 0, xTEXT_PLAIN);
    xDrawText(x + 192, y + 9, std::to_string(getItemValue(line)).c_str());
    xSetFont(1, kIlEffectColour, 0, 0, xTEXT_PLAIN);
    xDrawText(x + 247, y + 9, effectText(it.effect[0]).c_str());
    if (it.effect[1].opcode != 0) xDrawText(x + 352, y + 9, effectText(it.effect[1]).c_str());
}

// The description.
uint16_t iiEvent(xcEvent* ev) {
    if (ev->type == xEV_RIGHT_RELEASED || ev->type == xEV_LEFT_OUTSIDE || ev->type == xEV_RIGHT_OUTSIDE) {
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kTickStep);
    return 0;
}

void iiDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kIiPicture && gInfoItem >= 0 && gInfoItem < itemTop()) drawItemCell(gInfoItem, x, y);
}

void iiRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

}  // namespace

ItemEffectLines itemEffectLines(int item) {
    ItemEffectLines lines;
    if (item < 0 || item >= itemTop()) return lines;
    const ItemRecord& it = g.Item[item];
    if (it.effect[1].opcode < 1) {
        lines.single = effectText(it.effect[0]);
    } else {
        lines.first = effectText(it.effect[0]);
        lines.second = effectText(it.effect[1]);
    }
    return lines;
}

bool openItemListScreen() {
    if (openScreenPopup(kItemListLayout, ilEvent, ilRefresh, standardScreenCursor, standardScreenNotify, ilDraw, -1, -1,
                        1) != 0)
        return false;
    if (auto* rows = dynamic_cast<xcRowList*>(xScreenStack.xFindCtrl(kIlRows))) {
        rows->xReset();
        rows->xAddRows(itemTop());
    }
    const int n = itemTop();
    xSetCtrlText(kIlCount, formatTextNumber(xTextTable.xGetText(kIlCountText, n == 1 ? 0 : 1), n).c_str());
    ilRefresh(nullptr);
    xScreenStack.xRefresh();
    return true;
}

bool openItemInfoScreen(int item, int x, int y) {
    if (item < 0 || item >= itemTop()) return false;
    gInfoItem = item;
    const bool placed = x >= 0 && y >= 0;
    if (openScreenPopup(kItemInfoLayout, iiEvent, iiRefresh, plainScreenCursor, standardScreenNotify, iiDraw,
                        placed ? x : -1, placed ? y : -1) != 0)
        return false;
    const ItemRecord& it = g.Item[item];
    xSetCtrlText(kIiName, rec::nameOf(it.name).c_str());
    const ItemEffectLines lines = itemEffectLines(item);
    xSetCtrlText(kIiSingle, lines.single.c_str());
    xSetCtrlText(kIiFirst, lines.first.c_str());
    xSetCtrlText(kIiSecond, lines.second.c_str());
    xSetTextBoxText(kIiText, rec::nameOf(it.description).c_str());
    xScreenStack.xRefresh();
    return true;
}
