// Text in one palette index on a transparent background, glyphs unsmoothed.
// Face names resolve to installed free fonts; texts are cp1252.
#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/cp1252.h"

namespace plat {

struct FontMetrics {
    int ascent = 0, descent = 0, height = 0;
};

class Font {
public:
    virtual ~Font() = default;
    virtual FontMetrics metrics() const = 0;
    // Advance width of a cp1252 text in pixels.
    virtual int measure(const char* text, int length) const = 0;
    // Draws into an 8-bit surface, clipped to it; (x, y) is the top of the cell.
    virtual void draw(uint8_t* pixels, int width, int height, int pitch, int x, int y,
                      const char* text, int length, uint8_t colour) const = 0;
};

class Fonts {
public:
    virtual ~Fonts() = default;
    // Null when no installed font serves the face. The font stays owned by
    // the Fonts object and lives as long as it does.
    virtual Font* open(const std::string& face, int pixelHeight, bool bold, bool italic) = 0;
};

// The fonts of the machine (FreeType glyphs, faces found by fontconfig); one
// implementation serves every backend.
Fonts& fonts();

// The program's end: every font goes and the font libraries let go of what
// they hold (endBackend calls it; no font is used after it).
void closeFonts();

// Every face resolves to this font file while it is set (empty: the normal
// lookup). Tests pin one file so that metrics never drift; THN3_FONT_FILE
// sets it at start-up. Fonts opened before the change keep their file.
void setFontFileOverride(const std::string& path);

// Why the last font that could not be opened was not, as a sentence: the
// font file (named by THN3_FONT_FILE, when it came from there) that is not
// there or not a font, or the face no font of the machine answers. Empty
// before any such failure.
const std::string& fontFailure();

// cp1252ToUnicode, the glyphs' code points, is in cp1252.h.

}  // namespace plat
