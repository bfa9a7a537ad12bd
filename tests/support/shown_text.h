// Texts read back from the display's pixels, for tests that check what a
// screen shows rather than the calls that drew it. A text is rendered alone,
// off the display, in the engine's font and looked for among the display's
// pixels of its colour: found where every glyph pixel is there and, above
// the baseline, every pixel of the colour in the text's box and a space's
// width either side of it is one of its glyphs' (a line of its own). A
// shortened text ("Held by The Ivory...") is not the whole one, nor is a
// text whose words were cut by a clip.
#pragma once
#include <string>
#include <vector>

namespace shown {

// An absolute rectangle of the display (inclusive of x, y; w x h pixels).
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Spot {
    int x = -1, y = -1;  // the top-left of the text's cell on the display
    bool found() const { return x >= 0; }
};

// Where the text, drawn in font `font` and colour `colour`, begins inside
// the area (the topmost, then leftmost place); not found otherwise.
Spot findText(const std::string& text, int font, int colour, const Area& area);
// Every place inside the area the text stands, top to bottom.
std::vector<Spot> findAll(const std::string& text, int font, int colour, const Area& area);

// Whether the text reads whole inside the area: drawn on one line, or its
// words run over up to `maxLines` lines, each line below the one before by
// at most two of the font's cells, read top to bottom. The lines found when
// it does (empty when it does not), and where each stands when `at` is given.
std::vector<std::string> readWhole(const std::string& text, int font, int colour, const Area& area, int maxLines = 3,
                                   std::vector<Spot>* at = nullptr);

// The colour of the display at the first glyph pixel of the text drawn
// in font `font` with its cell's top-left at the spot; -1 when off the
// display.
int inkColourAt(const std::string& text, int font, const Spot& at);

// Whether any pixel of the colour lies inside the area.
bool anyInk(int colour, const Area& area);

// A copy of the display's pixels, to compare what two moments show.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    int at(int x, int y) const;  // -1 off the picture
};
Picture takePicture();
bool inside(const Area& a, int x, int y);
// How many pixels of `in` outside `except` differ between the two.
int differingPixels(const Picture& a, const Picture& b, const Area& in, const Area& except = {});
// The smallest area holding every pixel that differs (w 0 when none does).
Area changedBounds(const Picture& a, const Picture& b);

}  // namespace shown
