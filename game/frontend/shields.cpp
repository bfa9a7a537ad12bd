/*
 * Runs the popup in which a side's three shield layers are chosen, and applies the names when the
 * message for them arrives. openShieldsScreen builds the working state from the side's record,
 * opens the popup and fills its controls; the events then change that state alone. OK sends the
 * three names, and the side's record is written in msgSetSideShields, not by the dialog's own
 * events. Cancel closes without sending.
 */
#include "game/frontend/shields.h"

#include <memory>
#include <string>

#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/setup_page.h"
#include "game/rules/message_senders.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/side_picture.h"

namespace {

enum : int32_t {
    kNameLabel = 4,
    kOk = 36,
    kCancel = 37,
};
// The cell's back, the mark of an entry without a picture and the mark of
// the chosen entry (31 x 36 each).
constexpr int kFrameCell = 233, kFrameEmptyCell = 26, kFrameChosen = 103;

struct ShieldWork {
    int side = -1;
    ShieldChoice choice;
};
// Set just before the popup opens and freed on the close notice or when opening fails. The event
// and draw callbacks do nothing while it is null.
std::unique_ptr<ShieldWork> gWork;

void readShieldFiles(ShieldWork& w) {
    const SideRecord& side = g.Side[w.side];
    // The place in this array is the layer number: listShieldFiles matches names[l] against layer
    // l.
    const std::string names[kShieldLayers] = {rec::nameOf(side.shield[0]), rec::nameOf(side.shield[1]),
                                              rec::nameOf(side.shield[2])};
    w.choice.cellFrame = kFrameCell;
    w.choice.emptyFrame = kFrameEmptyCell;
    w.choice.chosenFrame = kFrameChosen;
    listShieldFiles(w.choice, names);
}

void fillShields() {
    const SideRecord& s = g.Side[gWork->side];
    xSetCtrlText(kNameLabel, rec::nameOf(s.name).c_str());
    xSetLabelStyle(kNameLabel, s.const238, 10, -1);
    fillShieldSliders(gWork->choice);
}

void shieldsRefresh(xcScreen*) {
    for (int id = kShieldFirstButton; id < kShieldFirstButton + 9; ++id) xSetCtrlState(id, 0);
    xSetCtrlState(kOk, 0);
    xSetCtrlState(kCancel, 0);
    invalidateShieldCells();
    xScreenStack.xRedrawDirty();
}

void shieldsDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (gWork) drawShieldControl(gWork->choice, id, x, y);
}

uint16_t shieldsEvent(xcEvent* ev) {
    if (!gWork) return 0;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (chooseShieldCell(gWork->choice, ev->id)) {
                shieldsRefresh(nullptr);
            } else if (ev->id == kOk) {
                // The side and names are copied before closing, because the close notice makes
                // shieldsNotify free gWork; reading them afterwards would use a null pointer.
                const int side = gWork->side;
                const std::string n0 = chosenShieldName(gWork->choice, 0), n1 = chosenShieldName(gWork->choice, 1),
                                  n2 = chosenShieldName(gWork->choice, 2);
                xScreenStack.xClosePopup();
                sendSetSideShields(side, n0.c_str(), n1.c_str(), n2.c_str());
            } else if (ev->id == kCancel) {
                xScreenStack.xClosePopup();
            }
            return 0;
        case xEV_SLIDER:
            if (scrollShieldLayer(gWork->choice, ev->id)) xScreenStack.xRedrawDirty();
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void shieldsNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
    else if (code == xNOTIFY_CLOSED) gWork.reset();
    else if (code == xNOTIFY_UNCOVERED) shieldsRefresh(nullptr);
}

}  // namespace

int openShieldsScreen(int side) {
    if (side < 0 || side >= kSides) return 1;
    auto work = std::make_unique<ShieldWork>();
    work->side = side;
    readShieldFiles(*work);
    // Must be in place before the popup opens, so that callbacks made while it loads find the
    // layers.
    gWork = std::move(work);
    const uint16_t r = openScreenPopup(kShieldsDialog, shieldsEvent, shieldsRefresh, screenCursor, shieldsNotify,
                                       shieldsDraw);
    if (r != 0) {
        gWork.reset();
        return r;
    }
    // The ranges go in first, so that fillShields sets each position within the range of its own
    // list.
    setShieldSliders(gWork->choice);
    fillShields();
    shieldsRefresh(nullptr);
    xScreenStack.xRedrawDirty();
    return 0;
}

const ShieldLayer& shieldLayer(int layer) {
    static const ShieldLayer none;
    // The reference points into gWork and dies with the dialog; do not keep it. With no dialog or
    // a layer out of range it is a shared empty layer.
    return gWork && layer >= 0 && layer < kShieldLayers ? gWork->choice.layer[layer] : none;
}

void msgSetSideShields(int side, const char* layer0, const char* layer1, const char* layer2) {
    if (side < 0 || side >= kSides) return;
    // A null name is stored as an empty one. All three must be in the record before
    // buildSidePicture runs.
    rec::setName(g.Side[side].shield[0], layer0 ? layer0 : "");
    rec::setName(g.Side[side].shield[1], layer1 ? layer1 : "");
    rec::setName(g.Side[side].shield[2], layer2 ? layer2 : "");
    buildSidePicture(side);
    refreshSetupPage(false);
}
