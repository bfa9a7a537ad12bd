// The layout of a mark-up text (engine/ui/markup_parser.h) in a box: words
// broken into lines that fit, lines aligned or justified, pictures with the
// text flowing beside them, and the text divided into pages of one box each.
// Every pass starts from the first character, so page n is drawn by laying
// out the pages before it without drawing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/gfx/palette.h"
#include "engine/ui/markup_parser.h"

class xcMarkupLayout {
public:
    static constexpr int kMaxWords = 20;  // words on one line
    static constexpr int kMaxCodes = 3;   // codes before one word

    // Results of one line.
    enum : int { kLineFits = 0, kPageFull = 1, kTextOver = 3 };

    // The box is the rectangle less its 1-pixel border. Nothing when the text
    // is null. The layout keeps a pointer to the text.
    void xInit(int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t folderKind, int32_t font,
               int16_t colour, int16_t second, int16_t third, int16_t style);
    // Counts the pages into pageCount.
    void xMeasure();
    // Draws page startPage; the result of its last line.
    int xDrawPage();

    struct Settings {
        int32_t font = 0;
        int16_t colour = kFirstProgramColour, secondColour = kFirstProgramColour, thirdColour = kFirstProgramColour,
                style = 0;
    };

    int32_t boxLeft = 0, boxTop = 0, boxWidth = 0, boxHeight = 0;
    int32_t leftLimit = 0, rightLimit = 0;
    int32_t leftPictureBottom = -1, rightPictureBottom = -1;
    int32_t lineY = 0;
    int16_t alignment = 2;  // 0 left, 1 right, 2 justified, 3 centred
    int16_t extraSpace = 0;  // 0 none, 1 quarter, 2 half, 3 whole line, 4 page break
    int32_t lineBroken = 0;
    Settings current, initial;
    int16_t startPage = 0, pageCount = 0;
    const char* text = nullptr;
    size_t readPosition = 0;
    int32_t drawing = 1;
    int32_t folderKind = 0;

private:
    struct Codes {
        xMarkupWord code[kMaxCodes];
        int count = 0;
    };
    // A word carried to the next line with the codes read before it.
    bool hasPending_ = false;
    xMarkupWord pending_;
    Codes pendingCodes_;

    void startPass();
    int layOutPage();
    int layOutLine();
    bool nextWord(xMarkupWord& w);
    // A code read in a line takes effect at once.
    void apply(const xMarkupWord& code);
    void placePicture(const xMarkupWord& code);
    void restoreSides();
    bool narrowed() const;
    int32_t lineHeight(int32_t font) const;
};

// Lays out the text in the rectangle (pictures in the game folder) and draws
// its first page on the current screen; nothing is restored first.
void xDrawMarkupText(int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t font, int16_t colour,
                     int16_t second, int16_t third, int16_t style);
