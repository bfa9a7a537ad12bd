// Text labels: `xcLabel` (type 18) with its text in the record and an area
// fixed when it loads, `xcAutoLabel` (type 19) whose text the program sets
// and whose area follows the text at each draw. They take no input.
#pragma once
#include <cstdint>
#include <string>

#include "engine/gfx/palette.h"
#include "engine/ui/screen_element.h"

// The text style of a record's style code (0 plain, 1 shadow up-left, 2
// shadow down-right, 3 outlined); another code keeps the current style.
int16_t xTextStyleFromCode(int32_t code, int16_t current);

class xcLabel : public xcScreenElement {
public:
    xcLabel();
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;
    // A new text (at most 63 characters); marked for redraw when it differs.
    void xSetText(const char* text);
    // New colours; a negative value keeps that colour. Marked for redraw
    // when anything changed.
    void xSetStyle(int32_t colour, int32_t second, int32_t third);
    // Words of a locked control: drawn in the dimmed form of their colour
    // (the palette's dim table) until unlocked. Marked for redraw on a change.
    void xSetLocked(bool on);
    // The colour the text is drawn in: its own, or dimmed while locked.
    int16_t xShownColour() const;
    // The width the text may take on the screen the label is drawn on: from
    // the anchor to a margin inside the screen's edge (both edges when
    // centred). A longer text is drawn shortened (engine/gfx/text_fit.h).
    int32_t xRoom() const;
    // The text as it is drawn.
    std::string xShownText() const;

    // Kept clear of the screen's edge (a popup's frame).
    static constexpr int32_t kEdgeMargin = 6;

    int32_t anchorX = 0, anchorY = 0;
    int16_t alignment = 0;  // 0 left, 1 centred, 2 right
    int16_t style = 0;
    char text[64] = {};
    int16_t colour = kFirstProgramColour, secondColour = kFirstProgramColour, thirdColour = kFirstProgramColour;
    int32_t fontId = 0;
    bool locked = false;

protected:
    // Reads the fields types 18 and 19 share; false when left out.
    bool xLoadLabel(const uint8_t* record, size_t size);
    // The area of the text around the anchor.
    void xAreaFromText();
    void xDrawText();
};

class xcAutoLabel : public xcLabel {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;
};
