/*
 * Checks an army, takes its side's pending medal and shows the army's type in a popup, whose
 * event, refresh and draw callbacks then run the box until OK closes it. The opener loads the
 * portrait first, opens the popup and only then writes the three texts, because they go to the
 * popup's own controls. Nothing is kept here between calls: all that is shown is worked out at the
 * opening.
 */
#include "game/screens/medal_screen.h"

#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/display_random.h"
#include "game/rules/medals.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_panel.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t { kMedalPicture = 2, kMedalPraise = 3, kMedalName = 4, kMedalClosing = 5 };
constexpr int kPraiseText = 237, kNameText = 238, kClosingText = 239;
constexpr int kPortraitBitmap = 46;
constexpr int kPortraitFrame = 63;

void medalRefresh(xcScreen*) {
    xSetCtrlState(kMedalOkButton, 0);
    xScreenStack.xRedrawDirty();
}

void medalDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kMedalPicture) drawFramedPicture(kPortraitFrame, x, y);
}

// The status panel is marked before the popup closes, so the mark is already set when the screen
// below shows again.
uint16_t medalEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kMedalOkButton) {
        markStatusPanelDirty();
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// A random variant of a text: a draw of the display's own.
int localVariant(int number) {
    // A text with one variant or none takes variant 0 without a roll.
    const int variants = xTextTable.xVariantCount(number);
    return variants > 1 ? displayRoll(1, variants, -1) : 0;
}

}  // namespace

bool openMedalScreen(int army) {
    // The number is checked before the record is read; slot 0 is refused too.
    if (army <= 0 || army >= kArmySlots) return false;
    const ArmyRecord& a = g.Army[army];
    const int side = a.owner();
    if (!a.inUse() || a.isHero() || side < 0 || side >= kSides) return false;
    // Taken ahead of the opening, so the notice does not stay waiting even when the popup fails to
    // open.
    takePendingMedal(side);
    const ArmyTypeRecord& type = g.ArmyType[side * kArmyTypesPerSide + a.type()];
    const std::string picture = rec::nameOf(type.shortName);
    if (!picture.empty()) pictures().load(kPortraitBitmap, picture.c_str(), kFolderArmy);
    // Over the main map with its shadow inside it, as the turn banner.
    if (openScreenPopupOverMap(kMedalLayout, medalEvent, medalRefresh, standardScreenCursor, standardScreenNotify,
                               medalDraw) != 0)
        return false;
    xScreenStack.xDrawPopupFrame();
    const std::string name = rec::nameOf(type.name);
    xSetCtrlText(kMedalPraise, xTextTable.xGetText(kPraiseText, localVariant(kPraiseText)));
    xSetCtrlText(kMedalName,
                 formatTextName(xTextTable.xGetText(kNameText, medalNameVariant(name.c_str())), name.c_str()).c_str());
    xSetCtrlText(kMedalClosing, xTextTable.xGetText(kClosingText, 0));
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}
