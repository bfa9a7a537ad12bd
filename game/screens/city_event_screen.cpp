// The report of a pillaged or sacked city (layout 28): the gold it brought
// and the production types sold, each with its picture, name and price.
#include <cstring>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/screens/city_screens.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/army_type_file.h"
#include "game/state/city_tool_records.h"
#include "game/state/data_dir.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

// The rows run in parallel: sold type i uses picture 2 + i, name 7 + i and price 11 + i. There is
// room for four, because a fifth price would land on 15, the title.
enum : int32_t { kCeClose = 1, kCeFirstPicture = 2, kCeFirstName = 7, kCeFirstPrice = 11, kCeTitle = 15,
                 kCeGold = 16, kCeSold = 17, kCeKept = 18, kCeHeading = 19 };
constexpr int32_t kCityEventLayout = 28;
constexpr int kPillageText = 419, kSackText = 420, kGoldGainedText = 421, kCountsText = 422;
constexpr int kCePictureBitmap = 46, kCeBackground = 34;

CityEventRecord* gCe = nullptr;  // the copy, from the opening to notify 4

// The field is tested for its terminator before a string is built from it, so a full nine bytes
// without one is refused rather than read past its end. An empty name, or one with no .ARM file in
// the army folder, is refused too.
bool ceNameUsable(const char (&name)[9]) {
    if (!rec::nameTerminated(name) || !name[0]) return false;
    const std::string file = std::string(name) + ".ARM";
    return resolveGamePath(kFolderArmy, file.c_str()) != nullptr;
}

void ceFill() {
    const CityEventRecord& r = *gCe;
    const bool sack = r.kind == 2;
    // A city number outside the table falls back to 0, which keeps the name lookup inside the
    // array.
    const int city = r.city >= 0 && r.city < kCities ? r.city : 0;
    const std::string name = rec::nameOf(g.City[city].name);
    const int text = sack ? kSackText : kPillageText;
    xSetCtrlText(kCeHeading, xTextTable.xGetText(text, 0));
    xSetCtrlText(kCeTitle, formatTextName(xTextTable.xGetText(text, 1), name.c_str()).c_str());
    xSetCtrlText(kCeGold, formatTextName(xTextTable.xGetText(kGoldGainedText, 0), formatGold(r.gold)).c_str());
    xSetCtrlText(kCeSold, r.soldCount == 1 ? xTextTable.xGetText(kCountsText, 0)
                                           : formatTextNumber(xTextTable.xGetText(kCountsText, 1), r.soldCount).c_str());
    xSetCtrlText(kCeKept, r.keptCount == 1 ? xTextTable.xGetText(kCountsText, 2)
                                           : formatTextNumber(xTextTable.xGetText(kCountsText, 3), r.keptCount).c_str());
    for (int i = 0; i < r.soldCount; ++i) {
        ArmyTypeRecord type;
        // A type that cannot be read costs only its own row: the error text is cleared and the
        // loop goes on to the next one.
        if (!ceNameUsable(r.name[i]) || !readNamedArmyType(r.name[i], type)) {
            clearLoadErrorText();
            continue;
        }
        xSetCtrlText(kCeFirstName + i, rec::nameOf(type.name).c_str());
        xSetCtrlText(kCeFirstPrice + i, formatGold(r.price[i]));
    }
}

void ceRefresh(xcScreen*) {
    xSetCtrlState(kCeClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t ceEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kCeClose) {
        // City and side are taken out before the popup closes, since notify code 4 frees the
        // record they come from.
        const int city = gCe ? gCe->city : -1, side = gCe ? (gCe->side & 0xff) : -1;
        xScreenStack.xClosePopup();
        // The city may have changed hands since the report was made, so its screen opens only
        // while the recorded side still owns it.
        if (city >= 0 && city < std::min<int>(g.nCity, kCities) && g.City[city].owner == side)
            presenter().openCityScreen(g.City[city].x, g.City[city].y, 0);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// Each of the four picture places gets an empty figure on the side's background; the sold type's
// picture goes over it. With soldCount 2, id 4 is row 2 and stays empty.
void ceDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (!gCe || id < kCeFirstPicture || id > kCeFirstPicture + 3) return;
    const int i = id - kCeFirstPicture;
    const int side = gCe->side & 0xff;
    drawArmyFigure(int16_t(x), int16_t(y), kNoFigure, int16_t(side), int16_t(kCeBackground + side % kSidesWithNeutral));
    if (i >= gCe->soldCount || !ceNameUsable(gCe->name[i])) return;
    // The rows share one bitmap number, so each picture has to be loaded right before it is drawn.
    if (pictures().load(kCePictureBitmap, gCe->name[i], kFolderArmy)) xTransBmap(kCePictureBitmap, 1, 161, 48, 48, x, y);
}

void ceNotify(int32_t code) {
    if (code == 4) {
        xFreeMem(gCe);
        gCe = nullptr;
        return;
    }
    standardScreenNotify(code);
}

}  // namespace

// The record is copied because the popup outlives this call. A count outside 0 to 4 is refused, as
// the rows and loops rely on it.
void openCityEventScreen(const CityEventRecord& record) {
    if (record.soldCount < 0 || record.soldCount > 4 || gCe) return;  // one report at a time
    auto* copy = static_cast<CityEventRecord*>(xAllocMem(sizeof(CityEventRecord)));
    if (!copy) return;
    std::memcpy(copy, &record, sizeof record);
    gCe = copy;
    if (openScreenPopup(kCityEventLayout, ceEvent, ceRefresh, standardScreenCursor, ceNotify, ceDraw) != 0) {
        // Clearing gCe here matters as much as freeing it: a pointer left set would turn away
        // every later report.
        xFreeMem(gCe);
        gCe = nullptr;
        return;
    }
    ceFill();
    ceRefresh(nullptr);
    xScreenStack.xRefresh();
}
