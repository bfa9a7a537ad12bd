// What the main screen's frame painter draws through: texts in a font and
// keyed copies from the engine's bitmaps, into the bitmap being painted (or
// the screen). The engine's canvas is the default; tests install one that
// records the calls.
#pragma once

class FrameCanvas {
public:
    virtual ~FrameCanvas() = default;
    // A text in font `font` with three colours and a style (see the font
    // list); centred on x when `centred`, else starting at x.
    virtual void text(int x, int y, const char* text, int font, int colour, int colour2, int colour3, int style,
                      bool centred) = 0;
    // A keyed copy of a rectangle of bitmap `bitmap` to (x, y).
    virtual void copy(int bitmap, int sx, int sy, int w, int h, int x, int y) = 0;
    // The width in pixels of a text in font `font`.
    virtual int textWidth(const char* text, int font) = 0;
};

// The canvas in use. Without one installed, the engine's canvas drawing into
// bitmap `target` (0: the screen).
FrameCanvas& frameCanvas(int target);
// Installs a canvas in place of the engine's (null restores it).
void setFrameCanvas(FrameCanvas* canvas);
