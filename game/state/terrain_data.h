// The terrain set of the running game: TERRAIN.DAT of the scenario folder
// names up to 22 terrain types, up to three road sets (the second group) and
// up to four wood overlays (the third group), each an 88-byte "%s.TER" of the
// terrain data folder. They fill gTerrainTable, which is saved with the game.
#pragma once
#include "game/state/record_io.h"
#include "game/state/terrain_table.h"

extern TerrainTable gTerrainTable;

// Reads the 508-byte header of TERRAIN.DAT from the scenario folder: 20
// missing, 21 short, 22 a count outside the table's room. 1 or 0.
int readTerrainHeader(TerrainDatHeader& out);

// Reads TERRAIN.DAT and every "%s.TER" it names into gTerrainTable; with a
// non-zero flag then loads the terrain-set pictures. A failure ends the
// reading at once; what was read before it stays. 1 or 0 with the error text.
int readTerrainData(int flag);

// Gives the terrain-set bitmaps their pictures from the table; always 1.
int loadTerrainPictures();

// Writers. A header is laid out only when its counts fit and its second group
// holds at most two names (a third would overlap the third group's first).
bool layTerrainHeader(rec::RecordWriter& w, const TerrainDatHeader& h);
bool writeTerrainHeader(const TerrainDatHeader& h);
// A terrain record as "%s.TER" in the terrain data folder.
bool writeTerrainRecord(const char* name, const TerrainRecord& r);
