// Text in one palette index on a transparent background, glyphs unsmoothed.
// Face names resolve to installed free fonts; texts are cp1252.
#pragma once
#include <cstdint>
#include <string>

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
    // Null when no installed font serves the face.
    virtual Font* open(const std::string& face, int pixelHeight, bool bold, bool italic) = 0;
};

}  // namespace plat
