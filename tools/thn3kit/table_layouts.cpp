// Page layouts (chunk 5) and popup layouts (chunk 6), the first record of a
// screen source:
//     page 1 controls=1 width=640 height=480
//     popup 900 controls=900 width=400 height=320 keyed=1
#include "engine/core/layout_records.h"
#include "tools/thn3kit/schema.h"

namespace kit {

// A page is at least 1 by 1 and at most 4096 each way. It has no position of its own, unlike a
// popup, whose record adds x and y.
const RecordSchema& pageSchema() {
    using R = xPageLayoutRecord;
    // The record's size and its offsets are taken from the same R, so the two cannot drift apart
    // when the record grows.
    static const RecordSchema s{"page", 0, sizeof(R),
                                {
                                    numberField("id", KIT_OFF(R, id), 0),
                                    refField("background", KIT_OFF(R, bitmapId), 0, Ref::Bitmap),
                                    refField("controls", KIT_OFF(R, controlListId), 0, Ref::List),
                                    numberField("width", KIT_OFF(R, width), 0, 0, 1, 4096),
                                    numberField("height", KIT_OFF(R, height), 0, 0, 1, 4096),
                                }};
    return s;
}

// The size follows the page's rule of 1..4096. The position may run from -4096 to 4096, so
// negative places are valid here, where a frame's x and y start at 0.
const RecordSchema& popupSchema() {
    using R = xPopupLayoutRecord;
    // A function's own static is made on its first call, so callers in other files need not care
    // about the order in which globals are set up.
    static const RecordSchema s{"popup", 0, sizeof(R),
                                {
                                    numberField("id", KIT_OFF(R, id), 0),
                                    refField("background", KIT_OFF(R, bitmapId), 0, Ref::Bitmap),
                                    refField("controls", KIT_OFF(R, controlListId), 0, Ref::List),
                                    numberField("width", KIT_OFF(R, width), 0, 0, 1, 4096),
                                    numberField("height", KIT_OFF(R, height), 0, 0, 1, 4096),
                                    numberField("x", KIT_OFF(R, x), 0, 0, -4096, 4096),
                                    numberField("y", KIT_OFF(R, y), 0, 0, -4096, 4096),
                                    flagField("keyed", KIT_OFF(R, keyed), 0),
                                }};
    return s;
}

}  // namespace kit
