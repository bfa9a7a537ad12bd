/*
 * Builds the global terrain table from TERRAIN.DAT and the record files it names, then on request
 * loads pictures by the names now in the table. The header must be read first, because its counts
 * bound the loops and its names choose the files. Writers work from records the caller passes and
 * do not touch the table.
 */
#include "game/state/terrain_data.h"

#include <cstring>
#include <string>

#include "game/state/data_dir.h"
#include "game/state/pictures.h"

TerrainTable gTerrainTable;

int readTerrainHeader(TerrainDatHeader& out) {
    rec::RecordReader f;
    if (!f.open("TERRAIN.DAT", kFolderScenario)) return 0;
    // Reading into a local leaves the caller's header unchanged on failure.
    TerrainDatHeader h;
    if (!f.header(h)) return 0;
    if (!h.countsFit()) return f.fail(kReadBadCount);
    out = h;
    return 1;
}

namespace {

// Reads "<name>.TER" over a record and names it after the file.
int readTerrainRecord(const char* name, TerrainRecord& r) {
    std::string file = std::string(name) + ".TER";
    rec::RecordReader f;
    if (!f.open(file.c_str(), kFolderTerrainData)) return 0;
    if (!f.header(r)) return 0;
    // Set after the read, which would otherwise overwrite it: the file's name wins over the name
    // stored inside.
    rec::setName(r.name, name);
    return 1;
}

// The fields are 9 bytes wide, so the length is passed along.
std::string headerName(const char* field) { return tavr::fieldText(field, 9); }

}  // namespace

int readTerrainData(int flag) {
    TerrainDatHeader h;
    if (!readTerrainHeader(h)) return 0;
    TerrainTable& t = gTerrainTable;
    for (int i = 0; i < 3; ++i) {
        rec::copyName(t.specialName[i], h.specialName[i]);
        rec::copyName(t.moveKindName[i], h.moveKindName[i]);
        rec::copyName(t.pictureName[i], h.pictureName[i]);
    }
    t.woodsA = h.woodsA;
    t.woodsB = h.woodsB;
    t.typeCount = h.typeCount;
    t.secondCount = h.secondCount;
    t.thirdCount = h.thirdCount;
    for (int i = 0; i < h.typeCount; ++i) {
        std::string name = headerName(h.typeName[i]);
        // An unnamed type is passed over and its slot keeps what it held; in the other two groups
        // an empty name is not skipped.
        if (name.empty()) continue;
        TerrainRecord& r = t.type[i];
        if (!readTerrainRecord(name.c_str(), r)) return 0;
        // The class comes from the header and must follow the record read, which fills this field
        // too. Classes 4 and 5 then force the graphic mode; other classes keep the file's.
        r.moveClass = h.moveClass[i];
        if (r.moveClass == 4) r.graphicMode = 0;
        if (r.moveClass == 5) r.graphicMode = 7;
    }
    // Name 2 starts at byte 248 + 18 = 266, the first third-group name, so a third set reads the
    // same file as the first overlay.
    for (int i = 0; i < h.secondCount; ++i)
        if (!readTerrainRecord(headerName(h.secondGroupName(i)).c_str(), t.second[i])) return 0;
    for (int i = 0; i < h.thirdCount; ++i)
        if (!readTerrainRecord(headerName(h.thirdName[i]).c_str(), t.third[i])) return 0;
    return flag ? loadTerrainPictures() : 1;
}

int loadTerrainPictures() {
    const TerrainTable& t = gTerrainTable;
    PictureService& p = pictures();
    p.load(kBitmapSmallPictures, nullptr, 0);
    // The cells land at (32, 0), (32, 10) and (64, 0) for i = 0, 1, 2.
    for (int i = 0; i < 3; ++i)
        copyPictureCell(rec::nameOf(t.specialName[i]).c_str(), kFolderTerrainBonus, 0, 0, 32, 10,
                        kBitmapSmallPictures, (i / 2 + 1) * 32, (i % 2) * 10);
    copyPictureCell(rec::nameOf(t.pictureName[2]).c_str(), kFolderTerrainBonus, 0, 0, 32, 10, kBitmapSmallPictures, 0, 0);
    copyPictureCell(rec::nameOf(t.pictureName[1]).c_str(), kFolderTerrainBonus, 0, 0, 32, 10, kBitmapSmallPictures, 0, 10);
    copyPictureCell(rec::nameOf(t.pictureName[0]).c_str(), kFolderTerrainBonus, 0, 0, 48, 24, kBitmapSmallPictures, 96, 0);
    for (int i = 0; i < t.typeCount && i < kTerrainTypes; ++i)
        p.load(kBitmapTerrainTypes + i, rec::nameOf(t.type[i].name).c_str(), kFolderTerrainData);
    for (int i = 0; i < t.secondCount && i < kTerrainSecondGroup; ++i)
        if (t.second[i].name[0]) p.load(kBitmapRoadSets + i, rec::nameOf(t.second[i].name).c_str(), kFolderTerrainData);
    // The third record of the second group also supplies the bridges, whatever secondCount says.
    if (t.second[2].name[0]) p.load(kBitmapBridges, rec::nameOf(t.second[2].name).c_str(), kFolderTerrainData);
    for (int i = 0; i < kTerrainThirdGroup; ++i)
        if (t.third[i].name[0]) p.load(kBitmapOverlays + i, rec::nameOf(t.third[i].name).c_str(), kFolderTerrainData);
    return 1;
}

bool layTerrainHeader(rec::RecordWriter& w, const TerrainDatHeader& h) {
    if (!h.countsFit() || h.secondCount > 2) return false;
    // Work on a copy, so that the unused bytes go out as zeros while the caller's header stays as
    // it is.
    TerrainDatHeader out = h;
    std::memset(out.unused452, 0, sizeof out.unused452);
    w.record(out);
    return true;
}

bool writeTerrainHeader(const TerrainDatHeader& h) {
    rec::RecordWriter w;
    return layTerrainHeader(w, h) && w.save("TERRAIN.DAT", kFolderScenario);
}

bool writeTerrainRecord(const char* name, const TerrainRecord& r) {
    if (!name || !*name) return false;
    rec::RecordWriter w;
    w.record(r);
    return w.save((std::string(name) + ".TER").c_str(), kFolderTerrainData);
}
