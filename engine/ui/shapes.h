// The four shapes of engine screens (types 7-10): a line, a filled box, a
// frame and a two-colour bevelled frame. They take no input.
#pragma once
#include <cstdint>

#include "engine/gfx/palette.h"
#include "engine/ui/screen_element.h"

class xcLineShape : public xcScreenElement {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;

    int16_t colour = kFirstProgramColour;

protected:
    // Reads the record of types 7-9; the boxes order their corners.
    bool xLoadShape(const uint8_t* record, size_t size, int32_t code, bool orderCorners);
};

class xcFilledBox : public xcLineShape {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;
};

class xcFrameBox : public xcLineShape {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;
};

class xcBevelBox : public xcScreenElement {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;

    int16_t colour = kFirstProgramColour;        // top and left
    int16_t secondColour = kFirstProgramColour;  // right and bottom
};
