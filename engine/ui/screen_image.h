// The image element (type 17): one entry of the image-frame table, which the
// program animates by changing the frame id. It takes no input.
#pragma once
#include <cstdint>

#include "engine/ui/screen_element.h"

class xcImage : public xcScreenElement {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;
    // Shows another frame at once; the old frame's area is restored first
    // when it was transparent or the new id is 0.
    void xSetFrame(int32_t frame);

    int32_t frameId = 0;

private:
    // Width and height from the frame; a frame not in the table gives size
    // 0 and frame id 0.
    void takeSize();
};
