/*
 * Shows a side an offer of armies at a city and, on either answer, takes up the start of its turn
 * again. The opener checks the offer and keeps a heap copy in `gMo`, which the fill, draw and
 * event functions read. The copy lives until the popup's notify 4 frees it, so only one offer can
 * be open at a time. Accepting sends a request for the armies before the turn goes on; declining
 * just goes on.
 */
#include "game/screens/mercenary_screen.h"

#include <cstring>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/screens/army_info.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/city_tool_records.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

enum : int32_t { kMoMap = 1, kMoFirstFigure = 3, kMoLine1 = 11, kMoLine2 = 12, kMoLine3 = 13, kMoLine4 = 14,
                 kMoPicture = 15, kMoGold = 16, kMoAccept = 17, kMoDecline = 18, kMoTypeInfo = 19 };
constexpr int kMoMode = 7;
constexpr int kFreeText = 338, kPaidText = 339, kMoGoldText = 340;
constexpr int kMoPictureBitmap = 46, kMoPictureFrame = 63, kMoBackground = 34;
constexpr int kResumeStage = 45;

MercenaryOffer* gMo = nullptr;  // the copy, from the opening to notify 4

// The remainder and the mask keep both parts of the index in range: the types lie in one block per
// side, and `& 15` leaves a type of 0 to 15.
const ArmyTypeRecord& moType() { return g.ArmyType[(gMo->side % kSidesWithNeutral) * kArmyTypesPerSide + (gMo->type & 15)]; }

void moFill() {
    const MercenaryOffer& o = *gMo;
    const std::string type = rec::nameOf(moType().name);
    const std::string city = rec::nameOf(g.City[o.city].name);
    const bool vowel = startsWithVowel(type.c_str());
    if (o.price > 0) {
        xSetCtrlText(kMoLine1, formatTextFields(xTextTable.xGetText(kPaidText, vowel ? 3 : 0), {long(o.count), type}).c_str());
        xSetCtrlText(kMoLine2, city.c_str());
        xSetCtrlText(kMoLine3, xTextTable.xGetText(kPaidText, 1));
        xSetCtrlText(kMoLine4, formatTextName(xTextTable.xGetText(kPaidText, 2), formatGold(o.price)).c_str());
        xSetCtrlText(kMoGold, formatTextName(xTextTable.xGetText(kMoGoldText, 0), formatGold(g.Side[o.side].gold)).c_str());
    } else {
        xSetCtrlText(kMoLine1, xTextTable.xGetText(kFreeText, 0));
        xSetCtrlText(kMoLine2, formatTextFields(xTextTable.xGetText(kFreeText, vowel ? 4 : 1), {long(o.count), type}).c_str());
        xSetCtrlText(kMoLine3, formatTextName(xTextTable.xGetText(kFreeText, 2), city.c_str()).c_str());
        xSetCtrlText(kMoLine4, xTextTable.xGetText(kFreeText, 3));
        xSetCtrlText(kMoGold, "");
    }
}

void moRefresh(xcScreen*) {
    xSetCtrlState(kMoTypeInfo, 0);
    xSetCtrlState(kMoAccept, 0);
    xSetCtrlState(kMoDecline, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t moEvent(xcEvent* ev) {
    if (!gMo) return 0;
    if (ev->type == xEV_ACTIVATED && (ev->id == kMoAccept || ev->id == kMoDecline)) {
        // Closing the popup leads to notify 4, which frees `gMo`, so the answer works from this
        // local copy. The close also comes before `startSideTurn`, so the offer is gone when the
        // turn goes on.
        const MercenaryOffer o = *gMo;
        xScreenStack.xClosePopup();
        if (ev->id == kMoAccept) sendRequestProduceArmy(o.city, o.type, o.count, 0);
        startSideTurn(kResumeStage);
        return 0;
    }
    // A help event on the type button shows the same army information as pressing it, and the
    // offer stays open.
    if ((ev->type == xEV_ACTIVATED || ev->type == xEV_HELP) && ev->id == kMoTypeInfo) {
        showArmyTypeOfSide(ev->x, ev->y, gMo->side, gMo->type);
        return 0;
    }
    if (ev->type == xEV_TICK) return 0;
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

void moDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (!gMo) return;
    if (id == kMoMap) {
        reportMap().draw(true, x, y);
    } else if (id >= kMoFirstFigure && id < kMoFirstFigure + 8) {
        // Controls 3 to 10 are the eight figure places. With a count of 3, controls 3, 4 and 5
        // show the army and 6 to 10 only the side's background, which for side 2 is 34 + 2 = 36.
        const int i = id - kMoFirstFigure, side = gMo->side;
        const int16_t background = int16_t(kMoBackground + side);
        if (i < gMo->count) drawArmyFigure(int16_t(x), int16_t(y), int16_t(gMo->type), int16_t(side), background, 0, -1);
        else drawArmyFigure(int16_t(x), int16_t(y), kNoFigure, int16_t(side), background);
    } else if (id == kMoPicture) {
        // Bitmap 46 is shared: it is pointed at the type's picture each time.
        const std::string picture = rec::nameOf(moType().shortName);
        if (!picture.empty() && resolveGamePath(kFolderArmy, picture.c_str()) &&
            pictures().load(kMoPictureBitmap, picture.c_str(), kFolderArmy))
            drawFramedPicture(kMoPictureFrame, x, y);
    }
}

void moNotify(int32_t code) {
    if (code == 2) xScreenStack.xDrawPopupFrame();
    // The end of the copy's life: the null pointer turns later events and draws away and lets the
    // next offer open.
    if (code == 4) {
        xFreeMem(gMo);
        gMo = nullptr;
    }
    if (code == 6) moRefresh(nullptr);
}

}  // namespace

bool startsWithVowel(const char* name) {
    // The empty name must be turned away here, because `strchr` also finds the terminating zero
    // and would call it a vowel.
    if (!name || !name[0]) return false;
    return std::strchr("AEIOUaeiou", name[0]) != nullptr;
}

bool openMercenaryOfferDialog(const MercenaryOffer& offer) {
    // These limits are what the other functions rely on when they index sides, cities and types
    // without checks; a count of 1 to 8 matches the eight figure places. A copy still held means
    // an offer is open, and the new one is refused.
    if (offer.side < 0 || offer.side >= kSides || offer.city < 0 || offer.city >= std::min<int>(g.nCity, kCities) ||
        offer.type < 0 || offer.type >= kArmyTypesPerSide || offer.count < 1 || offer.count > 8 || gMo)
        return false;
    auto* copy = static_cast<MercenaryOffer*>(xAllocMem(sizeof(MercenaryOffer)));
    if (!copy) return false;
    std::memcpy(copy, &offer, sizeof offer);
    gMo = copy;
    // The report map is set to the offer's city before the popup opens, since `moDraw` draws from
    // it.
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kMoMode, offer.city);
    if (openScreenPopup(kMercenaryLayout, moEvent, moRefresh, screenCursor, moNotify, moDraw, -1, -1, 1) != 0) {
        // With no popup open there is no closing to free the copy, so it is freed here and a later
        // offer is not blocked.
        xFreeMem(gMo);
        gMo = nullptr;
        return false;
    }
    moFill();
    moRefresh(nullptr);
    xScreenStack.xRefresh();
    return true;
}
