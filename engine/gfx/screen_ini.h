// SCREEN.INI (folder kind 0): the display mode of the full-screen start as
// three decimal numbers, "width height depth" (the launcher writes "800 600 8 "
// with no line break). The engine and the launcher read and write it here.
#pragma once
#include <cstdint>

namespace tavr {

struct ScreenIni {
    int16_t width = 640, height = 480, depth = 8;
};

// The first 80 bytes, three numbers after any blanks or line breaks; a value
// that is missing or cannot be a display (width and height 1-4096, depth
// 1-32) keeps its default, and so does every value of a missing file.
ScreenIni readScreenIni(const char* file = "SCREEN.INI");
// "<width> <height> <depth> " with no line break; false when the file cannot
// be written.
bool writeScreenIni(const ScreenIni& mode, const char* file = "SCREEN.INI");

}  // namespace tavr
