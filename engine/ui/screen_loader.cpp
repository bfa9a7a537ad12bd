// The screen loader: a control list of the resource file made into the
// elements of one screen level, by type code, in the list's order.
#include <new>

#include "engine/ui/control.h"
#include "engine/core/control_records.h"
#include "engine/ui/input.h"
#include "engine/ui/input_hooks.h"
#include "engine/ui/label.h"
#include "engine/core/le.h"
#include "engine/ui/list_control.h"
#include "engine/ui/markup_box.h"
#include "engine/core/res_file.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_image.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/shapes.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_entry.h"

xcScreenElement* xCreateElement(int32_t typeCode) {
    switch (typeCode) {
        case xCTRL_BITMAP_BUTTON: return new (std::nothrow) xcBitmapButton;
        case xCTRL_TEXT_BUTTON: return new (std::nothrow) xcTextButton;
        case xCTRL_HOT_AREA: return new (std::nothrow) xcHotArea;
        case xCTRL_RADIO_BUTTON: return new (std::nothrow) xcRadioButton;
        case xCTRL_CHECK_BOX: return new (std::nothrow) xcCheckBox;
        case xCTRL_LINE: return new (std::nothrow) xcLineShape;
        case xCTRL_FILLED_BOX: return new (std::nothrow) xcFilledBox;
        case xCTRL_FRAME_BOX: return new (std::nothrow) xcFrameBox;
        case xCTRL_BEVEL_BOX: return new (std::nothrow) xcBevelBox;
        case xCTRL_IMAGE: return new (std::nothrow) xcImage;
        case xCTRL_LABEL: return new (std::nothrow) xcLabel;
        case xCTRL_AUTO_LABEL: return new (std::nothrow) xcAutoLabel;
        case xCTRL_BITMAP_TEXT_BUTTON: return new (std::nothrow) xcBitmapTextButton;
        case xCTRL_TEXT_ENTRY: return new (std::nothrow) xcTextEntry;
        case xCTRL_HSLIDER: return new (std::nothrow) xcHSlider;
        case xCTRL_VSLIDER: return new (std::nothrow) xcVSlider;
        case xCTRL_LIST_BOX: return new (std::nothrow) xcListBox;
        case xCTRL_ROW_LIST: return new (std::nothrow) xcRowList;
        case xCTRL_MARKUP_TEXT: return new (std::nothrow) xcMarkupText;
        default: return nullptr;
    }
}

uint16_t xcScreen::xLoad(int32_t controlListId, xScreenEventFn ev, xScreenRefreshFn refresh, xScreenCursorFn cursor,
                         xScreenNotifyFn notify, xScreenDrawFn drawCb) {
    if (controlListId <= 0) {
        // A level without elements still belongs to its opener: its
        // callbacks replace those of the screen that held the level before.
        xSetCallbacks(ev, refresh, cursor, notify, drawCb);
        return 0;
    }
    xCtrlList list;
    if (!xResFile.xGetCtrlList(controlListId, &list)) {
        xSetScreenFailure(xk_ERROR_NOCTRLLIST, controlListId);
        return xk_ERROR_NOCTRLLIST;
    }
    return xLoadList(list, ev, refresh, cursor, notify, drawCb);
}

uint16_t xcScreen::xLoadList(const xCtrlList& list, xScreenEventFn ev, xScreenRefreshFn refresh,
                             xScreenCursorFn cursor, xScreenNotifyFn notify, xScreenDrawFn drawCb) {
    xSetCallbacks(ev, refresh, cursor, notify, drawCb);
    if (list.screenId <= 0) return 0;
    xInput.xEndEdit();
    xNotify(xNOTIFY_LOADING);

    // The records carry no length: the type code alone says how far to read,
    // so an unknown code or a record cut short ends the walk.
    tavr::ByteReader r(list.body);
    for (int32_t i = 0; i < list.count; ++i) {
        int32_t code = r.i32();
        int32_t size = xCtrlRecordSize(code);
        if (!r.ok() || size == 0 || r.remaining() < size_t(size)) break;
        const uint8_t* record = r.here();
        r.skip(size_t(size));
        xcScreenElement* e = xCreateElement(code);
        if (!e) continue;
        if (!e->load(record, size_t(size)) || !xAdd(&e)) delete e;
    }

    loaded = 1;
    screenNumber = list.screenId;
    xHookLinkListSliders(this);
    xRedrawAll();
    xRefresh();
    xNotify(xNOTIFY_LOADED);
    xEndPlacement();
    return 0;
}
