// The message line's look-only phrase: the figure colours (32-47 and
// 146-159) of every loaded keyed picture are turned half way to their grey,
// each to the nearest colour the palette has.
#pragma once
#include <cstdint>

// The table a fade uses: every entry itself, but the figure colours.
void buildFadeTable(uint8_t (&table)[256]);
// Remaps the loaded keyed bitmaps through the table and redraws the screen.
void fadePictureColours();
