// The mark-up text box (type 20): a long text with mark-up codes
// (engine/ui/markup_parser.h) shown one page of its box at a time. The box owns
// a copy of its text; pictures are looked up in the folder kind of the file
// the text came from (the game folder for texts set directly).
#pragma once
#include <cstdint>
#include <memory>

#include "engine/ui/markup_layout.h"
#include "engine/ui/screen_element.h"

class xcMarkupText : public xcScreenElement {
public:
    // Texts are shorter than this, terminator included.
    static constexpr size_t kMaxTextBytes = 16000;

    xcMarkupText();
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;
    // A copy of the text from page 0; an empty, null or over-long text
    // clears the box. Drawn at once.
    void xSetText(const char* text);
    // The text of a file in a folder kind; a name that is empty, or a file
    // that cannot be read or is too long, clears the box.
    void xLoadFile(const char* name, int32_t kind);
    // No text; drawn at once.
    void xClear();
    // Shows page n, held to the pages there are.
    void xSetTopLine(int32_t n);

    int16_t style = 0;
    int16_t colour = 10, secondColour = 10, thirdColour = 10;
    int32_t fontId = 0;
    std::unique_ptr<char[]> text;
    int32_t needsRedraw = 0;
    int16_t page = 0;
    int16_t pageCount = 0;
    int32_t folderKind = 0;
    xcMarkupLayout layout;

private:
    void adopt(std::unique_ptr<char[]> newText, int32_t kind);
};
