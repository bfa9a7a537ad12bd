// The areas of a map: the generator's rebuild of AREA.DAT and of the area
// bytes of the squares.
#pragma once

// Rebuilds the areas of the current map and writes AREA.DAT. Not built yet:
// it logs the request and writes nothing, so the scenario keeps the AREA.DAT
// it ships with (the areas of the samples are made with the data kit).
void buildAreaFile(int a, int b, int c, int d);
