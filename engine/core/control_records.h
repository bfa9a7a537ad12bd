// Control lists of the resource file (chunk 7, sub-id = control list id):
// each record is a 32-bit type code followed by that class's record. The
// records have no length field, so only the type code tells how far to read;
// xCtrlRecordSize is the one table of those lengths.
//
// All values are little-endian 32-bit; colours and hot keys use the low 16
// bits; texts are zero-terminated within their fields.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    xCTRL_BITMAP_BUTTON = 1,
    xCTRL_TEXT_BUTTON = 2,
    xCTRL_HOT_AREA = 3,
    xCTRL_RADIO_BUTTON = 4,
    xCTRL_CHECK_BOX = 5,
    xCTRL_TEXT_ENTRY = 6,
    xCTRL_LINE = 7,
    xCTRL_FILLED_BOX = 8,
    xCTRL_FRAME_BOX = 9,
    xCTRL_BEVEL_BOX = 10,
    xCTRL_HSLIDER = 11,
    xCTRL_VSLIDER = 12,
    xCTRL_LIST_BOX = 13,
    xCTRL_ROW_LIST = 14,
    xCTRL_IMAGE = 17,
    xCTRL_LABEL = 18,
    xCTRL_AUTO_LABEL = 19,
    xCTRL_MARKUP_TEXT = 20,
    xCTRL_BITMAP_TEXT_BUTTON = 21,
};

#pragma pack(push, 1)

// Type 1.
struct xBitmapButtonRecord {
    int32_t id;
    int32_t x, y;
    int32_t visible;  // also sets active
    int32_t keyed;
    int32_t bitmapId;
    int32_t srcX, srcY;  // top-left of frame row 0 in the bitmap
    int32_t width, height;
    int32_t isDefault;
    char helpTitle[16];
    char helpText[64];
    int32_t hotKey;
};

// Type 21: a bitmap button with a caption.
struct xBitmapTextButtonRecord {
    xBitmapButtonRecord button;
    int32_t thirdColour;
    int32_t secondColour;
    int32_t unusedColour;  // stored, drawn by nothing
    int32_t textColour;
    int32_t pressedTextColour;
    int32_t fontId;
    int32_t captionEffects;
    char caption[16];
};

// Type 2.
struct xTextButtonRecord {
    int32_t id;
    int32_t x, y;
    int32_t visible;
    int32_t width, height;
    int32_t isDefault;
    char helpTitle[16];
    char helpText[64];
    int32_t hotKey;
    int32_t lightColour, darkColour, faceColour, textColour, pressedTextColour;
    int32_t fontId;
    int32_t outlined;
    char caption[16];
};

// Type 3.
struct xHotAreaRecord {
    int32_t id;
    int32_t x, y;
    int32_t visible;
    int32_t frameId;
    int32_t width, height;
    char helpTitle[16];
    char helpText[64];
};

// Type 5.
struct xCheckBoxRecord {
    int32_t id;
    int32_t x, y;
    int32_t visible;
    int32_t width, height;
    char helpTitle[16];
    char helpText[64];
    int32_t hotKey;
    int32_t keyed;
    int32_t bitmapId;
    int32_t srcX, srcY;
    int32_t shadeColour, lightColour, faceColour, textColour, pressedTextColour;
    int32_t fontId;
    int32_t threeD;
    char caption[16];
};

// Type 4: a check box with a group number before its colours.
struct xRadioButtonRecord {
    int32_t id;
    int32_t x, y;
    int32_t visible;
    int32_t width, height;
    char helpTitle[16];
    char helpText[64];
    int32_t hotKey;
    int32_t keyed;
    int32_t bitmapId;
    int32_t srcX, srcY;
    int32_t group;
    int32_t shadeColour, lightColour, faceColour, textColour, pressedTextColour;
    int32_t fontId;
    int32_t threeD;
    char caption[16];
};

// Type 6.
struct xTextEntryRecord {
    int32_t id;
    int32_t x, y;
    int32_t visible;
    int32_t width, height;
    int32_t tabOrder;
    char helpTitle[16];
    char helpText[64];
    int32_t threeD;
    int32_t bottomRightColour, topLeftColour, faceColour, frameColour, textColour;
    int32_t caretColour, caretBlinkColour;
    int32_t fontId;
    int32_t maxLength;
    int32_t numeric;
    int32_t minimum, maximum;
};

// Types 7 (line), 8 (filled box), 9 (frame box).
struct xShapeRecord {
    int32_t id;
    int32_t x1, y1, x2, y2;
    int32_t active;
    int32_t colour;
};

// Type 10.
struct xBevelBoxRecord {
    int32_t id;
    int32_t x1, y1, x2, y2;
    int32_t active;
    int32_t colour;        // top and left
    int32_t secondColour;  // right and bottom
};

// Types 11 (horizontal) and 12 (vertical).
struct xSliderRecord {
    int32_t id;
    int32_t x, y;
    int32_t unused1, unused2;
    int32_t width, height;
    int32_t enabled;  // also active
    int32_t minimum, maximum;
    int32_t arrowKeys, pageKeys;
    int32_t spare;
    int32_t incFrame, incPressedFrame, incDisabledFrame;
    int32_t decFrame, decPressedFrame, decDisabledFrame;
    int32_t trackFrame, thumbFrame;  // 0 = drawn with primitives
    int32_t faceColour, lightColour, darkColour, frameColour;
};

// Type 13.
struct xListBoxRecord {
    int32_t id;
    int32_t x, y;
    int32_t width, height;
    int32_t active;
    int32_t sliderId;  // element id of the slider that scrolls it, 0 none
    int32_t visibleRows;
    int32_t rowHeight;
    int32_t fontId;
    int32_t backColour, selColour, textColour, selTextColour, frameColour;
};

// Type 14: rows painted by the screen's draw callback.
struct xRowListRecord {
    int32_t id;
    int32_t x, y;
    int32_t width, height;
    int32_t active;
    int32_t sliderId;
    int32_t visibleRows;
    int32_t rowHeight;
    int32_t backColour, selColour, frameColour;
};

// Type 17.
struct xImageRecord {
    int32_t id;
    int32_t x, y;
    int32_t active;
    int32_t frameId;
};

// Type 19; type 18 adds its text.
struct xAutoLabelRecord {
    int32_t id;
    int32_t x, y;
    int32_t active;
    int32_t colour, secondColour, thirdColour;
    int32_t fontId;
    int32_t alignment;  // 0 left, 1 centred, 2 right
    int32_t styleCode;  // 0 plain, 1 shadow up-left, 2 shadow down-right, 3 outlined
};

// Type 18.
struct xLabelRecord {
    xAutoLabelRecord label;
    char text[64];
};

// Type 20.
struct xMarkupTextRecord {
    int32_t id;
    int32_t x, y;
    int32_t width, height;
    int32_t active;
    int32_t colour, secondColour, thirdColour;
    int32_t fontId;
    int32_t styleCode;  // as the label's
};

#pragma pack(pop)

static_assert(sizeof(xBitmapButtonRecord) == 128, "type 1 record");
static_assert(sizeof(xTextButtonRecord) == 156, "type 2 record");
static_assert(sizeof(xHotAreaRecord) == 108, "type 3 record");
static_assert(sizeof(xRadioButtonRecord) == 172, "type 4 record");
static_assert(sizeof(xCheckBoxRecord) == 168, "type 5 record");
static_assert(sizeof(xTextEntryRecord) == 160, "type 6 record");
static_assert(sizeof(xShapeRecord) == 28, "types 7-9 record");
static_assert(sizeof(xBevelBoxRecord) == 32, "type 10 record");
static_assert(sizeof(xSliderRecord) == 100, "types 11-12 record");
static_assert(sizeof(xListBoxRecord) == 60, "type 13 record");
static_assert(sizeof(xRowListRecord) == 48, "type 14 record");
static_assert(sizeof(xImageRecord) == 20, "type 17 record");
static_assert(sizeof(xLabelRecord) == 104, "type 18 record");
static_assert(sizeof(xAutoLabelRecord) == 40, "type 19 record");
static_assert(sizeof(xMarkupTextRecord) == 44, "type 20 record");
static_assert(sizeof(xBitmapTextButtonRecord) == 172, "type 21 record");

// Offsets the readers rely on, as the records lie in the file.
static_assert(offsetof(xBitmapButtonRecord, hotKey) == 124);
static_assert(offsetof(xBitmapTextButtonRecord, fontId) == 148);
static_assert(offsetof(xBitmapTextButtonRecord, caption) == 156);
static_assert(offsetof(xTextButtonRecord, hotKey) == 108);
static_assert(offsetof(xTextButtonRecord, caption) == 140);
static_assert(offsetof(xHotAreaRecord, helpText) == 44);
static_assert(offsetof(xCheckBoxRecord, hotKey) == 104);
static_assert(offsetof(xCheckBoxRecord, threeD) == 148);
static_assert(offsetof(xRadioButtonRecord, group) == 124);
static_assert(offsetof(xRadioButtonRecord, caption) == 156);
static_assert(offsetof(xTextEntryRecord, threeD) == 108);
static_assert(offsetof(xTextEntryRecord, maximum) == 156);
static_assert(offsetof(xSliderRecord, incFrame) == 52);
static_assert(offsetof(xSliderRecord, frameColour) == 96);
static_assert(offsetof(xListBoxRecord, frameColour) == 56);
static_assert(offsetof(xRowListRecord, frameColour) == 44);
static_assert(offsetof(xLabelRecord, text) == 40);
static_assert(offsetof(xMarkupTextRecord, styleCode) == 40);

// Bytes of a type's record after its type code; 0 for a code without a class.
constexpr int32_t xCtrlRecordSize(int32_t typeCode) {
    switch (typeCode) {
        case xCTRL_BITMAP_BUTTON: return int32_t(sizeof(xBitmapButtonRecord));
        case xCTRL_TEXT_BUTTON: return int32_t(sizeof(xTextButtonRecord));
        case xCTRL_HOT_AREA: return int32_t(sizeof(xHotAreaRecord));
        case xCTRL_RADIO_BUTTON: return int32_t(sizeof(xRadioButtonRecord));
        case xCTRL_CHECK_BOX: return int32_t(sizeof(xCheckBoxRecord));
        case xCTRL_TEXT_ENTRY: return int32_t(sizeof(xTextEntryRecord));
        case xCTRL_LINE:
        case xCTRL_FILLED_BOX:
        case xCTRL_FRAME_BOX: return int32_t(sizeof(xShapeRecord));
        case xCTRL_BEVEL_BOX: return int32_t(sizeof(xBevelBoxRecord));
        case xCTRL_HSLIDER:
        case xCTRL_VSLIDER: return int32_t(sizeof(xSliderRecord));
        case xCTRL_LIST_BOX: return int32_t(sizeof(xListBoxRecord));
        case xCTRL_ROW_LIST: return int32_t(sizeof(xRowListRecord));
        case xCTRL_IMAGE: return int32_t(sizeof(xImageRecord));
        case xCTRL_LABEL: return int32_t(sizeof(xLabelRecord));
        case xCTRL_AUTO_LABEL: return int32_t(sizeof(xAutoLabelRecord));
        case xCTRL_MARKUP_TEXT: return int32_t(sizeof(xMarkupTextRecord));
        case xCTRL_BITMAP_TEXT_BUTTON: return int32_t(sizeof(xBitmapTextButtonRecord));
        default: return 0;
    }
}
