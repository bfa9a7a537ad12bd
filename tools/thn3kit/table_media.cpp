// The media list (chunk 3): media 5 file="CLICK" kind=1 preload=1
#include "engine/core/media_record.h"
#include "tools/thn3kit/schema.h"

namespace kit {

// The kind is bounded by two engine constants, xMEDIA_MIDI and xMEDIA_FLC, so a new kind outside
// them needs this range widened. The folder may be any number that fits a byte, 0..255, and the
// two flags are separate from both.
const RecordSchema& mediaSchema() {
    static const RecordSchema s{"media", 0, sizeof(xMediaRecord),
                                {
                                    numberField("id", KIT_OFF(xMediaRecord, id), 0),
                                    KIT_TEXT("file", xMediaRecord, fileName, 0),
                                    numberField("kind", KIT_OFF(xMediaRecord, kind), 0, 0, xMEDIA_MIDI, xMEDIA_FLC),
                                    numberField("folder", KIT_OFF(xMediaRecord, folderKind), 0, 0, 0, 255),
                                    flagField("preload", KIT_OFF(xMediaRecord, preload), 0),
                                    flagField("loop", KIT_OFF(xMediaRecord, loop), 0),
                                }};
    return s;
}

}  // namespace kit
