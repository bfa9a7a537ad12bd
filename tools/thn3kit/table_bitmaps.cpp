// The bitmap list (chunk 2): bitmap 3 file="ART\BUTTONS" keyed=1
#include "engine/core/bitmap_record.h"
#include "tools/thn3kit/schema.h"

namespace kit {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Offsets and the text size are taken from xBitmapRecord, so they follow a change of
// its layout. Numbers are handled as 4 bytes, even keyed and folder, whose ranges would fit in
// one.
const RecordSchema& bitmapSchema() {
    static const RecordSchema s{"bitmap", 0, sizeof(xBitmapRecord),
                                {
                                    numberField("id", KIT_OFF(xBitmapRecord, id), 0),
                                    KIT_TEXT("file", xBitmapRecord, fileName, 0),
                                    numberField("folder", KIT_OFF(xBitmapRecord, folderKind), 0, 0, 0, 255),
                                    flagField("keyed", KIT_OFF(xBitmapRecord, keyed), 0),
                                    flagField("preload", KIT_OFF(xBitmapRecord, preload), 0),
                                    numberField("width", KIT_OFF(xBitmapRecord, width), 0, 0, 0, 4096),
                                    numberField("height", KIT_OFF(xBitmapRecord, height), 0, 0, 0, 4096),
                                    numberField("group", KIT_OFF(xBitmapRecord, group), 0, 0, 0, kMaxI),
                                }};
    return s;
}

}  // namespace kit
