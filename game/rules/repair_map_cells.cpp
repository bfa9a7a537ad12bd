/*
 * Packs the feature squares and the whole map's explored bytes and marks, checks such bytes, and
 * puts them on this machine's map. Writing, checking and applying walk the squares in one shared
 * order, so a square's place in the bytes is all that names it. The two refusal functions change
 * nothing and come first: the apply functions rely on the counts and values they have checked.
 */
#include "game/rules/repair_map_cells.h"

#include <algorithm>

#include "engine/core/le.h"
#include "game/state/army.h"
#include "game/state/map_file.h"

namespace {

// A negative count walks nothing, and one past the table stops at the table's last entry.
int counted(int16_t n, int room) { return std::clamp(int(n), 0, room); }

// Calls `f(x, y, feature)` for every square the record's features cover, in
// the order the piece lists them.
template <class F>
void eachFeatureSquare(const GameRecord& r, F f) {
    for (int i = 0; i < counted(r.nCity, kCities); ++i)
        forEachCitySquare(r.City[i].x, r.City[i].y, [&f](int x, int y, int) { f(x, y, int(kFeatureCity)); });
    for (int i = 0; i < counted(r.nRuin, kRuins); ++i) f(int(r.Ruin[i].x), int(r.Ruin[i].y), int(kFeatureRuin));
    for (int i = 0; i < counted(r.nSite, kSites); ++i) f(int(r.Site[i].x), int(r.Site[i].y), int(kFeatureSite));
}

MapCell readCell(const uint8_t* p) {
    MapCell c{};
    tavr::loadRecord(c, p, kRepairCellBytes);
    return c;
}

}  // namespace

int repairCellRoom() { return 4 * kCities + kRuins + kSites; }

int repairCellCount(const GameRecord& r) {
    // Must agree with eachFeatureSquare: 2 cities, 3 ruins and 1 site give 8 + 3 + 1 = 12 squares.
    return 4 * counted(r.nCity, kCities) + counted(r.nRuin, kRuins) + counted(r.nSite, kSites);
}

std::vector<uint8_t> writeRepairCells() {
    std::vector<uint8_t> out;
    out.reserve(size_t(repairCellCount(g)) * kRepairCellBytes);
    eachFeatureSquare(g, [&out](int x, int y, int) {
        uint8_t p[kRepairCellBytes] = {};
        // A square off the map still sends a blank cell, or every later cell would be read for the
        // wrong square.
        if (const MapCell* c = mapCellAt(x, y)) {
            MapCell sent = *c;
            sent.marks = uint16_t(sent.marks & ~kCellViewBits);
            tavr::storeRecord(p, sent);
        }
        out.insert(out.end(), p, p + kRepairCellBytes);
    });
    return out;
}

const char* repairCellsRefusal(const GameRecord& r, const uint8_t* bytes, int cells) {
    if (cells != repairCellCount(r)) return "the map's squares";
    const char* bad = nullptr;
    int i = 0;
    eachFeatureSquare(r, [&](int x, int y, int feature) {
        // The index moves on before any skip, which keeps cells and squares in step. The walk
        // cannot be stopped early, so after a failure the remaining squares are merely passed
        // over.
        const MapCell c = readCell(bytes + size_t(i++) * kRepairCellBytes);
        if (bad || !mapCellAt(x, y)) return;
        const bool ownerFits = c.owner() < kSides || c.owner() == kNoSide;
        const bool cityOwnerFits = feature != kFeatureCity || c.cityOwner() < kSides || c.cityOwner() == kNoSide;
        if (c.feature() != feature || !ownerFits || !cityOwnerFits || !c.terrainInTable()) bad = "the map's squares";
    });
    return bad;
}

void applyRepairCells(const GameRecord& r, const uint8_t* bytes) {
    int i = 0;
    eachFeatureSquare(r, [&](int x, int y, int) {
        const MapCell came = readCell(bytes + size_t(i++) * kRepairCellBytes);
        MapCell* c = mapCellAt(x, y);
        if (!c) return;
        // Read before the whole cell is overwritten, which would lose this machine's view bits.
        const uint16_t view = uint16_t(c->marks & kCellViewBits);
        *c = came;
        c->marks = uint16_t((came.marks & ~kCellViewBits) | view);
    });
}

int exploredRunRoom() { return kMapCellArea; }

// The ground's bits a run carries: owner, site mark, occupied.
constexpr int kMarksShift = 10;

std::vector<uint8_t> writeExploredRuns() {
    std::vector<uint8_t> out;
    int length = 0;
    uint8_t explored = 0, marks = 0;
    auto flush = [&] {
        if (length == 0) return;
        uint8_t p[kExploredRunBytes];
        tavr::putU16(p, uint16_t(length));
        p[2] = explored;
        p[3] = marks;
        out.insert(out.end(), p, p + kExploredRunBytes);
    };
    forEachMapSquare([&](const MapCell& c) {
        const uint8_t m = uint8_t(c.ground >> kMarksShift);
        // A length travels in 16 bits, so a longer stretch is split: 70000 squares alike become
        // runs of 65535 and 4465.
        if (length > 0 && (c.explored != explored || m != marks || length == 0xFFFF)) {
            flush();
            length = 0;
        }
        explored = c.explored;
        marks = m;
        ++length;
    });
    // The last run is still open when the walk ends; on a map without squares its length is 0 and
    // nothing is written.
    flush();
    return out;
}

const char* exploredRunsRefusal(const uint8_t* bytes, int runs) {
    int squares = 0;
    forEachMapSquare([&](const MapCell&) { ++squares; });
    long covered = 0;
    for (int i = 0; i < runs; ++i) {
        const uint8_t* run = bytes + size_t(i) * kExploredRunBytes;
        const int length = tavr::getU16(run);
        // The low four bits of the marks byte are the ground's bits 10 to 13, the owner.
        const int owner = run[3] & 15;
        if (length < 1 || (owner >= kSides && owner != kNoSide)) return "the explored squares";
        covered += length;
    }
    return covered == squares ? nullptr : "the explored squares";
}

void applyExploredRuns(const uint8_t* bytes, int runs) {
    int run = 0, left = runs > 0 ? tavr::getU16(bytes) : 0;
    forEachMapSquare([&](MapCell& c) {
        while (left == 0 && run + 1 < runs) left = tavr::getU16(bytes + size_t(++run) * kExploredRunBytes);
        if (left == 0) return;
        const uint8_t* r = bytes + size_t(run) * kExploredRunBytes;
        c.explored = r[2];
        // Keeps the ground's low ten bits and replaces the six above them: a marks byte of 5 goes
        // in as 5 << 10 = 5120.
        c.ground = uint16_t((c.ground & ((1u << kMarksShift) - 1)) | unsigned(r[3]) << kMarksShift);
        --left;
    });
}
