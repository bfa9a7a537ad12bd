// The engine's own screen art, written into a game folder as BMP files.
#pragma once
#include <string>
#include <vector>

namespace kitart {

struct ArtFile {
    std::string name;  // under PICTS\, without extension
    int width, height;
    const char* what;
};

// Every picture kitWriteEngineArt writes, with its size.
const std::vector<ArtFile>& engineArtFiles();

}  // namespace kitart

// Draws the engine's pictures (buttons, check boxes, radio buttons, slider
// parts, popup frame, page backgrounds, cursor sheet) and writes them into
// gameDir\PICTS\. False with a message when a file cannot be written.
bool kitWriteEngineArt(const std::string& gameDir, std::string* error);
