// The sides' shields: each side's 52 x 36 shield is composed from up to
// three layered pictures of the shield folder into the shared side-picture
// bitmap, which holds the nine cells in rows of three.
#pragma once

// Side n's cell in the side-picture bitmap: (n mod 3 x 53 + 1, n div 3 x 37 + 1).
int sidePictureX(int side);
int sidePictureY(int side);

// Loads the side-picture bitmap, then lays the side's layers 0, 1 and 2 over
// its cell: layer 0 opaque, the others without their key colour. A layer
// named "" or "EMPTY" (any case), or one whose picture cannot be loaded,
// leaves the cell as it was. Nothing for a side outside 0..8. The layers are
// the side record's, or the given names.
void buildSidePicture(int side);
void buildSidePicture(int side, const char (&shield)[3][9]);
