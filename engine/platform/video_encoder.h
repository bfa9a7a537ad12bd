// Writes a small AVI with FFmpeg: Motion-JPEG pictures from 24-bit RGB and,
// when given, a 16-bit mono PCM sound track. Used by the kit tool to make our
// own videos; the output is bit-exact, so the same input gives the same file.
// On request the pictures are MPEG-4 with reordered (bidirectional) ones,
// stored out of display order as common encoders write them by default.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct AviSource {
    int width = 0, height = 0;
    int framesPerSecond = 10;
    // 0: Motion-JPEG. Above 0: MPEG-4 with up to this many bidirectional
    // pictures between two reference pictures.
    int reorderedPictures = 0;
    std::vector<std::vector<uint8_t>> pictures;  // width x height x 3 RGB each
    int soundRate = 22050;
    std::vector<int16_t> sound;                  // mono; empty for none
};

bool writeAvi(const std::string& nativePath, const AviSource& source, std::string* error);

}  // namespace plat
