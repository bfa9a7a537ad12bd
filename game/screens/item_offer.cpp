/*
 * Puts one pending item offer before the player as a popup and turns the answer into a purchase
 * message or nothing. openItemOfferDialog copies the offer into gIo, which the event and draw
 * callbacks read while the popup is up, and gIoOpen keeps a second popup from opening over the
 * first. Both answers take the same path through ioEvent: close the popup, send the message if
 * buying, resume the turn.
 */
#include "game/screens/item_offer.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/item_offer.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/screens/frame_canvas.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/item_screens.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

enum : int32_t { kIoBuy = 2, kIoDecline = 3, kIoMap = 4, kIoLine1 = 5, kIoLine2 = 6, kIoLine3 = 7, kIoFrame = 8,
                 kIoPicture = 9, kIoPrice = 10, kIoGold = 11, kIoItemHelp = 12 };
constexpr int kIoText = 204, kIoGoldText = 205;
constexpr int kIoMode = 20;
constexpr int kIoFramedPicture = 170;
constexpr int kIoBitmap = 83, kIoCell = 32, kIoColumns = 8;
constexpr int kIoResumeStage = 80;

ItemOffer gIo;
bool gIoOpen = false;

void ioRefresh(xcScreen*) {
    xSetCtrlState(kIoItemHelp, 0);
    xSetCtrlState(kIoBuy, 0);
    xSetCtrlState(kIoDecline, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t ioEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && (ev->id == kIoBuy || ev->id == kIoDecline)) {
        // Copied before the popup closes, so the message is built from values that nothing run by
        // the close can change.
        const ItemOffer o = gIo;
        xScreenStack.xClosePopup();
        if (ev->id == kIoBuy) sendBuyItem(o.army, o.item, o.price);
        // Reached for both answers; without it a declined offer would leave the turn's start
        // unfinished.
        startSideTurn(kIoResumeStage);
        return 0;
    }
    if ((ev->type == xEV_HELP || ev->type == xEV_ACTIVATED) && ev->id == kIoItemHelp) {
        openItemInfoScreen(gIo.item, ev->x, ev->y);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void ioDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kIoMap) {
        reportMap().draw(true, x, y);
    } else if (id == kIoFrame) {
        drawFramedPicture(kIoFramedPicture, x, y);
    } else if (id == kIoPicture && gIo.item >= 0 && gIo.item < g.nItem && gIo.item < kItems) {
        // The bitmap is a sheet of 32-pixel cells, eight to a row: picture 19 is column 3, row 2,
        // copied from (96, 64).
        const unsigned pic = g.Item[gIo.item].picture();
        frameCanvas(0).copy(kIoBitmap, int(pic % kIoColumns) * kIoCell, int(pic / kIoColumns) * kIoCell, kIoCell,
                            kIoCell, x, y);
    }
}

void ioNotify(int32_t code) {
    // Until this notification clears the flag, openItemOfferDialog refuses to open.
    if (code == 4) gIoOpen = false;
    standardScreenNotify(code);
}

}  // namespace

bool openItemOfferDialog() {
    const ItemOffer& o = pendingItemOffer();
    // The item indexes g.Item, so it must lie below both the game's count and the table size.
    // armyInUse is asked before the army's record is read.
    if (gIoOpen || o.item < 0 || o.item >= g.nItem || o.item >= kItems || !armyInUse(o.army) || !g.Army[o.army].isHero())
        return false;
    // The offer and the map are set up before the popup opens, because ioDraw reads both. If
    // opening fails, gIoOpen is still false and a later call can try again.
    gIo = o;
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kIoMode, o.army);
    if (openScreenPopup(kItemOfferLayout, ioEvent, ioRefresh, standardScreenCursor, ioNotify, ioDraw, -1, -1, 1) != 0)
        return false;
    gIoOpen = true;
    const int hero = g.Army[o.army].heroIndex();
    const std::string heroName = hero < kHeroes ? rec::nameOf(g.Hero[hero].name) : std::string();
    const int side = g.Army[o.army].owner();
    xSetCtrlText(kIoLine1, xTextTable.xGetText(kIoText, 0));
    xSetCtrlText(kIoLine2, formatTextName(xTextTable.xGetText(kIoText, 1), heroName.c_str()).c_str());
    xSetCtrlText(kIoLine3, formatTextName(xTextTable.xGetText(kIoText, 2), rec::nameOf(g.Item[o.item].name).c_str()).c_str());
    xSetCtrlText(kIoPrice, formatTextName(xTextTable.xGetText(kIoText, 3), formatGold(o.price)).c_str());
    xSetCtrlText(kIoGold, formatTextName(xTextTable.xGetText(kIoGoldText, 0), formatGold(g.Side[side].gold)).c_str());
    ioRefresh(nullptr);
    xScreenStack.xRefresh();
    return true;
}
