// The image-frame table (chunk 4): frame 2 bitmap=3 x=0 y=24 width=90 height=24
#include "engine/core/frame_record.h"
#include "tools/thn3kit/schema.h"

namespace kit {

// The four measures share the bounds 0..4096, so a frame cannot start left of or above its bitmap,
// though a width or height of 0 is accepted.
const RecordSchema& frameSchema() {
    static const RecordSchema s{"frame", 0, sizeof(xFrameRecord),
                                {
                                    numberField("id", KIT_OFF(xFrameRecord, id), 0),
                                    refField("bitmap", KIT_OFF(xFrameRecord, bitmapId), 0, Ref::Bitmap),
                                    numberField("x", KIT_OFF(xFrameRecord, x), 0, 0, 0, 4096),
                                    numberField("y", KIT_OFF(xFrameRecord, y), 0, 0, 0, 4096),
                                    numberField("width", KIT_OFF(xFrameRecord, width), 0, 0, 0, 4096),
                                    numberField("height", KIT_OFF(xFrameRecord, height), 0, 0, 0, 4096),
                                    flagField("keyed", KIT_OFF(xFrameRecord, keyed), 0),
                                    flagField("callback", KIT_OFF(xFrameRecord, callback), 0),
                                }};
    return s;
}

}  // namespace kit
