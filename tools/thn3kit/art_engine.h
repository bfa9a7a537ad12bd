// The engine's own screen art and the game's cursor sheet, drawn by code
// and written into a game folder as BMP files in the kit's palette.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/palette_file.h"
#include "tools/thn3kit/art_canvas.h"

namespace kitart {

struct ArtFile {
    std::string name;  // under PICTS\, without extension
    int width, height;
    const char* what;
};

// Every picture the kit draws, with its size.
const std::vector<ArtFile>& engineArtFiles();

// Every picture drawn, in the order of engineArtFiles().
std::vector<Canvas> engineArtCanvases();

// Every picture as a BMP in the palette, by its path in the game folder
// ("PICTS/BTN96.BMP").
std::map<std::string, std::vector<uint8_t>> engineArtBmps(const xPaletteFile& palette);

}  // namespace kitart

// Writes every picture into gameDir\PICTS\. False with a message when a
// file cannot be written.
bool kitWriteEngineArt(const std::string& gameDir, const xPaletteFile& palette, std::string* error);
