/*
 * Runs the popup in which a side's shield is put together from layers. Opening copies the side's
 * layer names into a ShieldChoice held by gChooser; buttons and sliders change only that choice,
 * and the shared shield code draws it. OK carries the chosen names to the side's record, while the
 * closed notify frees the work on either way out. Callbacks and queries test gChooser first, since
 * it is null while the popup is not open.
 */
#include "editor/shield_chooser.h"

#include <memory>
#include <string>

#include "editor/ed_record.h"
#include "editor/screen_common.h"
#include "editor/side_colours.h"
#include "editor/side_shields.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

enum : int32_t {
    kChooserName = 4,
    kChooserOk = 36,
    kChooserCancel = 37,
};
// The cell's back, the mark of an entry without a picture, the rim of the
// chosen entry.
constexpr int32_t kCellFrame = 197, kEmptyCellFrame = 26, kChosenFrame = 103;
// The sides page's shield images, by side.
constexpr int32_t kFirstSideShieldImage = 31;

struct ChooserWork {
    int side = -1;
    ShieldChoice choice;
    std::string opened[kShieldLayers];  // the layers chosen at opening
};
std::unique_ptr<ChooserWork> gChooser;

void shieldChooserRefresh(xcScreen*) {
    for (int id = kShieldFirstButton; id < kShieldFirstButton + 9; ++id) xSetCtrlState(id, 0);
    xSetCtrlState(kChooserOk, 0);
    xSetCtrlState(kChooserCancel, 0);
    invalidateShieldCells();
    xScreenStack.xRedrawDirty();
}

void shieldChooserDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (gChooser) drawShieldControl(gChooser->choice, id, x, y);
}

// Needs gChooser. The side is copied out first because closing the popup leads to the closed
// notify, which frees gChooser. The names go into the record before drawSideShield runs, so that
// the cell is composed from the new layers.
void takeChoice() {
    const int side = gChooser->side;
    SidesFileRecord& r = ed.sidesFile[side];
    for (int l = 0; l < kShieldLayers; ++l) rec::setName(r.shield[l], chosenShieldName(gChooser->choice, l).c_str());
    drawSideShield(side);
    xScreenStack.xClosePopup();
    // The sides page's image of the side shows the new cell.
    xInvalidateCtrl(kFirstSideShieldImage + side);
    xScreenStack.xRedrawDirty();
}

uint16_t shieldChooserEvent(xcEvent* ev) {
    if (!gChooser) return 0;
    if (ev->type == xEV_ACTIVATED) {
        // The shield cells get the first look at the button's id; OK and Cancel are tested only
        // when none of them took it.
        if (chooseShieldCell(gChooser->choice, ev->id)) shieldChooserRefresh(nullptr);
        else if (ev->id == kChooserOk) takeChoice();
        else if (ev->id == kChooserCancel) xScreenStack.xClosePopup();
        return 0;
    }
    if (ev->type == xEV_SLIDER) {
        if (scrollShieldLayer(gChooser->choice, ev->id)) xScreenStack.xRedrawDirty();
        return 0;
    }
    editorScreenStep(*ev, false);
    return 0;
}

void shieldChooserNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) gChooser.reset();
    else editorScreenNotify(code);
}

}  // namespace

uint16_t openShieldChooserScreen(int side) {
    if (side < 0 || side >= kSides) return 1;
    auto work = std::make_unique<ChooserWork>();
    work->side = side;
    work->choice.cellFrame = kCellFrame;
    work->choice.emptyFrame = kEmptyCellFrame;
    work->choice.chosenFrame = kChosenFrame;
    const SidesFileRecord& r = ed.sidesFile[side];
    const std::string names[kShieldLayers] = {rec::nameOf(r.shield[0]), rec::nameOf(r.shield[1]),
                                              rec::nameOf(r.shield[2])};
    listShieldFiles(work->choice, names);
    // The names are read back from the choice after listing, not taken from the record, so later
    // comparisons set like against like and a name the listing changed does not count as an edit.
    for (int l = 0; l < kShieldLayers; ++l) work->opened[l] = chosenShieldName(work->choice, l);
    // The work is in place before the popup opens because its callbacks read gChooser; a failed
    // opening frees it again.
    gChooser = std::move(work);
    const uint16_t r2 =
        xScreenStack.xOpenPopup(kShieldChooserPopup, shieldChooserEvent, shieldChooserRefresh, editorScreenCursor,
                                shieldChooserNotify, shieldChooserDraw, -1, -1, -1, 0);
    if (r2 != 0) {
        gChooser.reset();
        return r2;
    }
    setShieldSliders(gChooser->choice);
    xSetCtrlText(kChooserName, rec::nameOf(r.name).c_str());
    xSetLabelStyle(kChooserName, editorSideColour(side), 10, -1);
    fillShieldSliders(gChooser->choice);
    refreshAndRedrawTop();
    return 0;
}

// Outside the open popup, or for a layer out of range, this returns a static empty layer, so the
// reference is valid. A reference into the open popup's choice ends with the popup.
const ShieldLayer& shieldChooserLayer(int layer) {
    static const ShieldLayer none;
    return gChooser && layer >= 0 && layer < kShieldLayers ? gChooser->choice.layer[layer] : none;
}

bool shieldChooserHoldsChanges() {
    if (!gChooser) return false;
    // Names are compared, not clicks: choosing another cell and then the first one again leaves no
    // change.
    for (int l = 0; l < kShieldLayers; ++l)
        if (chosenShieldName(gChooser->choice, l) != gChooser->opened[l]) return true;
    return false;
}

}  // namespace editor
