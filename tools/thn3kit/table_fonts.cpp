// The font table (chunk 1): font 1 face="DejaVu Sans" height=14
#include "engine/core/font_record.h"
#include "tools/thn3kit/schema.h"

namespace kit {

// Built on the first call and handed out by reference from then on. The last two numbers of height
// bound it to 1..200, so 0 is no valid height.
const RecordSchema& fontSchema() {
    static const RecordSchema s{"font", 0, sizeof(xFontRecord),
                                {
                                    numberField("id", KIT_OFF(xFontRecord, id), 0),
                                    KIT_TEXT("face", xFontRecord, face, 0),
                                    numberField("height", KIT_OFF(xFontRecord, height), 0, 0, 1, 200),
                                }};
    return s;
}

}  // namespace kit
