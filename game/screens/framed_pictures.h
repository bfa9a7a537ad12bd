// Pictures in an ornamental frame and the small icon buttons, drawn by the
// screens' draw callbacks at a position local to the current screen.
//
// A framed picture is composed in a work bitmap: the frame picture is laid
// down, the picture is copied into the frame's window, and the frame is laid
// over it again with its key left out, so the border covers the picture's
// edges; a picture larger than the window is cut at the window's edge. The
// work bitmap is then drawn keyed, so the frame's outer corners show what
// lies beneath.
// Nothing is drawn when a picture, frame or bitmap is missing.
#pragma once
#include <cstdint>

#include "game/map/sheet_geometry.h"

// The frames and the icon sheet lie where game/map/sheet_geometry.h says.
inline constexpr int kIconDisabledRow = 2;

// The small framed picture of an image frame.
void drawFramedPicture(int frameId, int x, int y);
// The small framed picture of the rectangle (sx, sy, w, h) of a picture file
// (BMP, else PCX) of a folder kind.
void drawFramedPictureFile(const char* file, int sx, int sy, int w, int h, int x, int y, int folderKind);
// The large framed picture of an image frame.
void drawLargeFramedPicture(int frameId, int x, int y);
// The large framed picture of the rectangle (sx, sy, w, h) of a bitmap of
// the list.
void drawLargeFramedBitmap(int bitmapId, int sx, int sy, int w, int h, int x, int y);

// The column of the icon sheet that shows an icon type; -1 for a type that
// has none (25 and above, or below 0).
int iconColumn(int iconType);
// One icon in the state's row. A control id above 0 that names a control of
// the current screen that is hidden or disabled draws the disabled row
// whatever the state.
void drawIconButton(int iconType, int x, int y, int state, int controlId);
