/*
 * Draws a random world's terrain on a working grid of codes plus a separate forest layer, then
 * copies both into the map cells. generateRandomTerrain fills the class table, throws the
 * parameter dice, runs the steps and writes the cells. Each step reads the grid the previous ones
 * left: coasts are closed and filled, seeds joined into ridges, ridges lowered, rivers cut,
 * forests and marshes spread over what land remains. Coast, ridge and river walks take a direction
 * code toward the goal, stray by dice, step and paint. The order of the dice draws decides the
 * world a seed gives.
 */
#include "game/randscen/random_terrain.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/screen_coords.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"

namespace {

constexpr int kSearchLimit = 20000;  // draws of a random square before giving up
constexpr int kSourceDraws = 200;    // draws of a river's source and mouth
constexpr int kMarshDraws = 20001;
constexpr int kSiteKindText = 263;

// Clockwise from up, with y growing downward, so arithmetic modulo 8 turns a heading: +2 and +6
// are its right and left flanks, +1 and +7 lie one eighth of a turn to either side. For heading 2
// (right) these are 4 (down), 0 (up), 3 and 1.
constexpr RandomPoint kNeighbour[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
constexpr RandomPoint kCornerDir[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

int roll(int count, int sides, int base) {
    return int16_t(xRollDice(int16_t(count), int16_t(sides), int16_t(base)));
}

int chebyshev(RandomPoint a, RandomPoint b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

int indexOf(int dx, int dy) {
    for (int i = 0; i < 8; ++i)
        if (kNeighbour[i].x == dx && kNeighbour[i].y == dy) return i;
    return -1;
}

// Preview colour of a code; -1 for water, which is not drawn.
int previewColour(int c) {
    static const int kColours[6] = {167, -1, 51, 165, 22, 165};
    return c >= 0 && c < 6 ? kColours[c] : -1;
}

}  // namespace

RandomTerrain::RandomTerrain(RandomTerrainWork& work, int width, int height, const RandomTerrainOutput& out)
    : w(work), w_(std::clamp(width, 1, kMapMaxWidth)), h_(std::clamp(height, 1, kMapMaxHeight)), out_(out) {}

// Picks the octant by the slope m: 0.414 and 2.414 are the tangents of 22.5 and 67.5 degrees, the
// borders between neighbouring headings. From (0, 0) to (10, 3) m is 0.3, which gives right; to
// (10, 5) it is 0.5, which gives down right. Equal points give -1, on which step stays put.
int RandomTerrain::direction(RandomPoint a, RandomPoint b) {
    if (a.x == b.x) {
        if (a.y == b.y) return -1;
        return indexOf(0, b.y > a.y ? 1 : -1);
    }
    const double m = double(b.y - a.y) / double(b.x - a.x);
    if (b.x > a.x) {
        if (m >= 2.414) return indexOf(0, 1);
        if (m >= 0.414) return indexOf(1, 1);
        if (m >= -0.414) return indexOf(1, 0);
        if (m >= -2.414) return indexOf(1, -1);
        return indexOf(0, -1);
    }
    if (m >= 2.414) return indexOf(0, -1);
    if (m >= 0.414) return indexOf(-1, -1);
    if (m >= -0.414) return indexOf(-1, 0);
    if (m >= -2.414) return indexOf(-1, 1);
    return indexOf(0, 1);
}

RandomPoint RandomTerrain::clampMap(RandomPoint p) const {
    return {int16_t(std::clamp<int>(p.x, 0, w_ - 1)), int16_t(std::clamp<int>(p.y, 0, h_ - 1))};
}

// A negative bx means no box, and the whole map bounds the point instead. The lower bound is
// applied last, so it wins if a box has no width or height.
RandomPoint RandomTerrain::clampBox(RandomPoint p, int bx, int by, int bw, int bh) const {
    if (bx < 0) return clampMap(p);
    int x = std::max<int>(bx, std::min<int>(p.x, bx + bw - 1));
    int y = std::max<int>(by, std::min<int>(p.y, by + bh - 1));
    return {int16_t(std::max(x, 0)), int16_t(std::max(y, 0))};
}

RandomPoint RandomTerrain::step(RandomPoint p, int dir, int times) const {
    if (dir < 0) return p;
    return {int16_t(p.x + w.Neighbour[dir & 7].x * times), int16_t(p.y + w.Neighbour[dir & 7].y * times)};
}

// Off the map the code is -1, which equals no terrain, so neighbour tests need no bounds check at
// the rim.
int RandomTerrain::code(int x, int y) const { return inMap(x, y) ? w.Terrain[at(x, y)] : -1; }
bool RandomTerrain::forest(int x, int y) const { return inMap(x, y) && w.Forest[at(x, y)]; }

void RandomTerrain::plot(int x, int y, int colour) const {
    if (!w.bPreview || colour < 0) return;
    // The preview's origin is a place on the display, and the pixel service
    // draws on the top screen, which a larger display shows moved.
    int32_t ox = 0, oy = 0;
    xLocalToAbs(ox, oy);
    xPutPixel(x + out_.previewX + 48 - ox, y + out_.previewY + 173 - oy, colour);
}

// Changes the code only. The forest layer keeps its mark, which is why the forest steps clear
// water squares themselves.
void RandomTerrain::set(int x, int y, int c) {
    if (!inMap(x, y)) return;
    w.Terrain[at(x, y)] = uint8_t(c);
    plot(x, y, previewColour(c));
}

void RandomTerrain::setForest(int x, int y, bool on) {
    if (!inMap(x, y)) return;
    w.Forest[at(x, y)] = on ? 1 : 0;
    if (on) plot(x, y, previewColour(kRandomMarked));
}

RandomPoint RandomTerrain::randomSquare() {
    int x = roll(1, w_, -1);
    int y = roll(1, h_, -1);
    return {int16_t(x), int16_t(y)};
}

int RandomTerrain::randomNeighbour(int dir) {
    // The five outcomes run from dir - 1 to dir + 3, so the choice leans clockwise. With dir 0 and
    // a draw of 1 the sum is -1, and since % keeps the sign in C++, the added 8 makes it 7.
    int r = roll(1, 5, 0) + dir - 2;
    return ((r % 8) + 8) % 8;
}

// ---- parameters and the run ----

void RandomTerrain::rollParameters(const RandomWorldSettings& st) {
    const int s = st.size;
    w.nCities = st.cities;
    w.nRuins = st.ruins;
    w.nSites = st.sites;
    w.nLandmasses = st.layout;
    w.nKind = st.kind;
    w.bPreview = st.preview;
    switch (st.forestAmount) {
        case 0: w.nForestPercent = int16_t(roll(1, 5, 2)); break;
        case 1: w.nForestPercent = int16_t(roll(1, 10, 2)); break;
        case 2: w.nForestPercent = int16_t(roll(1, 20, 2)); break;
        case 3: w.nForestPercent = int16_t(roll(2, 20, 2)); break;
        default: w.nForestPercent = int16_t(roll(3, 20, 2)); break;
    }
    if (st.reliefAmount <= 0) {
        w.nHillSeeds = int16_t(roll(2, s / 2, 1));
        w.nMountainSeeds = int16_t(roll(2, s / 2, 3));
    } else {
        // One die per step of relief, at most four: amount 2 with a size of 6 throws 2d6 + 1, so 3
        // to 13 hill seeds, and 2d6 + 3, so 5 to 15 mountain seeds.
        const int k = std::min<int>(st.reliefAmount, 4);
        w.nHillSeeds = int16_t(roll(k, s, 1));
        w.nMountainSeeds = int16_t(roll(k, s, 3));
    }
    switch (st.riverAmount) {
        case 0: w.nWideRivers = int16_t(roll(1, s / 3, 0)), w.nNarrowRivers = int16_t(roll(1, s / 3, 1)); break;
        case 1: w.nWideRivers = int16_t(roll(1, s / 2, 0)), w.nNarrowRivers = int16_t(roll(1, s / 2, 2)); break;
        case 2: w.nWideRivers = int16_t(roll(1, s, 0)), w.nNarrowRivers = int16_t(roll(1, s, 2)); break;
        case 3: w.nWideRivers = int16_t(roll(1, s + 2, 1)), w.nNarrowRivers = int16_t(roll(1, s + 2, 3)); break;
        default: w.nWideRivers = int16_t(roll(2, s, 1)), w.nNarrowRivers = int16_t(roll(2, s, 3)); break;
    }
    w.nLowerings = int16_t(roll(2, s, 1));
    w.nPasses = int16_t(roll(2, s, 1));
    for (int16_t& n : w.nSidePoints) n = int16_t(roll(2, s, 4));
}

// The order matters: relief needs land to stand on, rivers look for high sources and a water
// mouth, and the forest target is a share of the land left after the rivers. clear comes first
// because step reads the direction table it copies.
void RandomTerrain::run() {
    auto progress = [this](int p) {
        if (out_.progress) out_.progress(p);
    };
    progress(0);
    clear();
    buildLandmasses();
    progress(10);
    buildRelief();
    progress(20);
    lowerAndPass();
    progress(30);
    buildRivers();
    progress(40);
    buildForests();
    progress(50);
    buildMarshes();
    progress(60);
}

void RandomTerrain::clear() {
    std::memset(w.Terrain, kRandomWater, sizeof w.Terrain);
    std::memset(w.Forest, 0, sizeof w.Forest);
    std::copy(std::begin(kNeighbour), std::end(kNeighbour), w.Neighbour);
    std::copy(std::begin(kCornerDir), std::end(kCornerDir), w.CornerDir);
    w.nSeeds = 0;
    w.nForestDone = w.nForestWanted = 0;
}

// ---- land masses ----

void RandomTerrain::buildLandmasses() {
    const int W = w_, H = h_;
    // Layouts 0 and 1 share the default, one region over the whole map, but buildLandmass drops
    // the margin for 0 alone. Halves are rounded down: in layout 2 a height of 101 gives rows 0 to
    // 49 and 50 to 99, and row 100 belongs to no region.
    switch (w.nLandmasses) {
        case 2:
            buildLandmass(0, 0, W, H / 2);
            buildLandmass(0, H / 2, W, H / 2);
            break;
        case 3:
            if (roll(1, 100, 0) < 50) {
                buildLandmass(0, H / 2, W / 2, H / 2);
                buildLandmass(W / 2, H / 2, W / 2, H / 2);
                buildLandmass(0, 0, W, H / 2);
            } else {
                buildLandmass(0, 0, W / 2, H / 2);
                buildLandmass(W / 2, 0, W / 2, H / 2);
                buildLandmass(0, H / 2, W, H / 2);
            }
            break;
        case 4:
            buildLandmass(0, 0, W / 2, H / 2);
            buildLandmass(W / 2, 0, W / 2, H / 2);
            buildLandmass(0, H / 2, W / 2, H / 2);
            buildLandmass(W / 2, H / 2, W / 2, H / 2);
            break;
        default: buildLandmass(0, 0, W, H); break;
    }
}

bool RandomTerrain::strictlyInside(RandomPoint p) const {
    return p.x > 0 && p.y > 0 && p.x < w_ - 1 && p.y < h_ - 1;
}

// Each axis moves by its own sign (-1, 0 or 1) times 1 to amount. The amount die and the snap die
// are thrown even when the sign is 0 or snap is off, so the number of draws doesn't depend on the
// outcome.
RandomPoint RandomTerrain::jitter(RandomPoint p, int amount, bool snap, int bx, int by, int bw, int bh) {
    int x = p.x, y = p.y;
    int sign = roll(1, 3, 0) - 2;
    x += sign * roll(1, amount, 0);
    sign = roll(1, 3, 0) - 2;
    y += sign * roll(1, amount, 0);
    const int r = roll(1, 100, 0);
    if (r < 30 && snap) {
        const int left = x, top = y, right = w_ - x - 1, bottom = h_ - y - 1;
        // The nearest edge pulls the point onto it, and on a tie each of the nearest does. On a
        // 100 by 100 map (4, 20) has distances 4, 20, 95 and 79, so x becomes 0.
        const int least = std::min({left, top, right, bottom});
        if (left == least) x = 0;
        if (top == least) y = 0;
        if (right == least) x = w_ - 1;
        if (bottom == least) y = h_ - 1;
    }
    return clampBox({int16_t(x), int16_t(y)}, bx, by, bw, bh);
}

void RandomTerrain::buildLandmass(int x, int y, int rw, int rh) {
    // Every layout but 0 holds the ends of the sides 3 squares inside the region. The coast points
    // between them are held to the map only and can stray into that margin.
    const bool margin = w.nLandmasses != 0;
    const int bx = margin ? x + 3 : x, by = margin ? y + 3 : y;
    const int bw = margin ? rw - 6 : rw, bh = margin ? rh - 6 : rh;

    w.Corner[0] = {int16_t(x), int16_t(y)};
    w.Corner[1] = {int16_t(x + rw - 1), int16_t(y)};
    w.Corner[2] = {int16_t(x + rw - 1), int16_t(y + rh - 1)};
    w.Corner[3] = {int16_t(x), int16_t(y + rh - 1)};
    for (int i = 0; i < 4; ++i) {
        w.Side[i][0] = w.Corner[i];
        w.Side[i][1] = w.Corner[(i + 1) % 4];
    }
    const int inset = w_ / 10;
    const int amount = margin ? w_ / 5 : w_ / 6;

    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        if (w.nSidePoints[i] <= 2 && !margin) {
            w.SideStart[i] = w.Corner[i];
            w.SideEnd[i] = w.Corner[j];
            continue;
        }
        RandomPoint a = {int16_t(w.Corner[i].x + w.CornerDir[i].x * inset),
                         int16_t(w.Corner[i].y + w.CornerDir[i].y * inset)};
        w.SideStart[i] = clampBox(jitter(a, amount, !margin, bx, by, bw, bh), bx, by, bw, bh);
        RandomPoint b = {int16_t(w.Corner[j].x + w.CornerDir[j].x * inset),
                         int16_t(w.Corner[j].y + w.CornerDir[j].y * inset)};
        w.SideEnd[i] = jitter(b, amount, !margin, bx, by, bw, bh);
    }

    // Ends that would make the outline cross itself change places.
    const double cx = w_ / 2, cy = h_ / 2;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const double a = (cx - w.SideStart[j].x) / (cy - w.SideStart[j].y);
        const double b = (cx - w.SideEnd[i].x) / (cy - w.SideEnd[i].y);
        if (a > b) std::swap(w.SideEnd[i], w.SideStart[j]);
    }

    for (int i = 0; i < 4; ++i) {
        RandomPoint* list = w.CoastPoint[i];
        const RandomPoint start = w.SideStart[i], end = w.SideEnd[i];
        int n = 0;
        list[n++] = start;
        const int wanted = std::min<int>(w.nSidePoints[i], kRandomCoastRoom);
        // A side whose two ends both lie on the map's rim gets no points between them, since
        // edgeLine can follow the rim.
        if (wanted > 2 && (strictlyInside(start) || strictlyInside(end))) {
            // For a distance of 60 and 7 points the stride is 10: each point lies one stride from
            // the last toward the end, jittered by up to 5. Coming within a stride ends the side
            // early, and the loop leaves a place in the list for the end itself.
            const int stride = chebyshev(start, end) / (wanted - 1);
            while (n < wanted - 1) {
                RandomPoint p = step(list[n - 1], direction(list[n - 1], end), stride);
                p = jitter(p, stride / 2, false, -1, -1, -1, -1);
                set(p.x, p.y, kRandomLand);
                list[n++] = p;
                if (chebyshev(p, end) < stride) break;
            }
        }
        list[n++] = end;
        w.nCoastPoints[i] = int16_t(n);
    }

    // The last point of a side joins the first of the next, which closes the outline. fillRegion
    // needs it closed, as the sea would flow in through a gap.
    for (int i = 0; i < 4; ++i) {
        const int n = w.nCoastPoints[i];
        for (int k = 0; k < n; ++k) {
            const RandomPoint a = w.CoastPoint[i][k];
            const RandomPoint b = k + 1 < n ? w.CoastPoint[i][k + 1] : w.CoastPoint[(i + 1) % 4][0];
            set(a.x, a.y, kRandomLand);
            set(b.x, b.y, kRandomLand);
            if (strictlyInside(a) || strictlyInside(b)) wanderingLine(a, b);
            else edgeLine(a, b);
        }
    }
    fillRegion(x, y, rw, rh);
}

// A draw of 1 heads for the goal, 2 repeats the last stray heading and 3 picks a new one around
// the goal's direction. Within 2 squares of the goal the line goes straight, so it cannot keep
// missing it.
void RandomTerrain::wanderingLine(RandomPoint a, RandomPoint b) {
    RandomPoint p = a;
    int d0 = direction(a, b);
    for (int steps = 0; !(p == b); ++steps) {
        const int d = direction(p, b);
        int taken = d;
        // A line that has wandered long enough goes straight on; a straight
        // step always comes one square nearer.
        if (chebyshev(p, b) >= 3 && steps < walkLimit()) {
            const int r = roll(1, 3, 0);
            if (r == 2) taken = d0;
            else if (r == 3) taken = d0 = randomNeighbour(d);
        }
        p = clampMap(step(p, taken));
        set(p.x, p.y, kRandomLand);
    }
}

void RandomTerrain::straightLine(RandomPoint a, RandomPoint b) {
    // The heading is fixed at the start, so b is sure to be reached only when it lies exactly in
    // one of the eight directions, as along a rim. The step count and the test for a walker held
    // in place end the other cases.
    const int d = direction(a, b);
    RandomPoint p = a;
    for (int steps = 0; !(p == b) && steps < w_ + h_; ++steps) {
        RandomPoint next = clampMap(step(p, d));
        if (next == p) break;
        p = next;
        set(p.x, p.y, kRandomLand);
    }
}

// Numbers the edges like the sides: 0 top, 1 right, 2 bottom, 3 left. A corner square goes to the
// first test it meets, so (0, 0) counts as left.
int RandomTerrain::edgeOf(RandomPoint p) const {
    if (p.x == 0) return 3;
    if (p.y == 0) return 0;
    if (p.x == w_ - 1) return 1;
    if (p.y == h_ - 1) return 2;
    return -1;
}

void RandomTerrain::edgeLine(RandomPoint a, RandomPoint b) {
    const int ea = edgeOf(a), eb = edgeOf(b);
    const int diff = std::abs(ea - eb);
    if (ea < 0 || eb < 0 || diff == 2) {
        wanderingLine(a, b);
        return;
    }
    if (diff == 0) {
        straightLine(a, b);
        return;
    }
    // Neighbouring edges share the corner with the higher number: right (1) and bottom (2) meet at
    // Corner[2]. Top (0) and left (3) meet at Corner[0], hence their own case.
    const int corner = (ea == 0 && eb == 3) || (ea == 3 && eb == 0) ? 0 : std::max(ea, eb);
    straightLine(a, w.Corner[corner]);
    straightLine(b, w.Corner[corner]);
}

void RandomTerrain::fillRegion(int x0, int y0, int rw, int rh) {
    const int x1 = std::min(x0 + rw, w_), y1 = std::min(y0 + rh, h_);
    // For the length of the fill the coast becomes a wall under the hill code, and the rest of the
    // region becomes open squares, whatever it held.
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) w.Terrain[at(x, y)] = w.Terrain[at(x, y)] == kRandomLand ? kRandomHills : 0;
    // An open square becomes sea when it lies on the map's rim or beside a sea square. Only the
    // four straight neighbours count, so a coast that runs diagonally still holds the sea out.
    auto visit = [&](int x, int y) {
        uint8_t& c = w.Terrain[at(x, y)];
        if (c != kRandomLand && c != kRandomMarked) return;
        const bool edge = x == 0 || y == 0 || x == w_ - 1 || y == h_ - 1;
        if (edge || code(x - 1, y) == kRandomMarked || code(x + 1, y) == kRandomMarked ||
            code(x, y - 1) == kRandomMarked || code(x, y + 1) == kRandomMarked)
            c = kRandomMarked;
    };
    // Each sweep carries the sea far along its own direction, and the four orders together reach
    // round headlands. A square still unmarked after both rounds counts as enclosed and becomes
    // land.
    for (int pass = 0; pass < 2; ++pass) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y) visit(x, y);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) visit(x, y);
        for (int x = x1 - 1; x >= x0; --x)
            for (int y = y1 - 1; y >= y0; --y) visit(x, y);
        for (int y = y1 - 1; y >= y0; --y)
            for (int x = x1 - 1; x >= x0; --x) visit(x, y);
    }
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) set(x, y, w.Terrain[at(x, y)] == kRandomMarked ? kRandomWater : kRandomLand);
}

// ---- relief ----

void RandomTerrain::buildRelief() {
    w.nSeeds = 0;
    auto place = [&](int kind) {
        for (int tries = 0; tries < kSearchLimit; ++tries) {
            const RandomPoint p = randomSquare();
            if (code(p.x, p.y) != kRandomLand) continue;
            set(p.x, p.y, kind == 2 ? kRandomMountains : kRandomHills);
            // Seeds beyond kRandomSeedRoom are painted on the map but get no ridge.
            if (w.nSeeds < kRandomSeedRoom) w.Seed[w.nSeeds++] = {p.x, p.y, int16_t(kind), 0, {-1, -1, -1}};
            return;
        }
    };
    for (int i = 0; i < w.nMountainSeeds; ++i) place(2);
    for (int i = 0; i < w.nHillSeeds; ++i) place(1);
    if (w.nSeeds < 2) return;

    for (int i = 0; i < w.nSeeds; ++i) {
        RandomReliefSeed& s = w.Seed[i];
        // A hill seeks 0 or 1 partners, a mountain 0 to 3, and neither more than there are other
        // seeds, so the search below has an unlinked seed left to choose.
        int n = s.kind == 1 ? roll(1, 2, -1) : roll(1, 4, -1);
        n = std::clamp(n, 0, std::min(w.nSeeds - 1, 3));
        s.links = int16_t(n);
        for (int l = 0; l < n; ++l) {
            int best = -1, bestDistance = 10000;
            for (int k = 0; k < w.nSeeds; ++k) {
                if (k == i || std::find(s.linked, s.linked + l, k) != s.linked + l) continue;
                const int dist = chebyshev({s.x, s.y}, {w.Seed[k].x, w.Seed[k].y});
                if (dist < bestDistance) best = k, bestDistance = dist;
            }
            s.linked[l] = int16_t(best);
        }
    }

    for (int i = 0; i < w.nSeeds; ++i) {
        const RandomReliefSeed& s = w.Seed[i];
        const int c = s.kind == 2 ? kRandomMountains : kRandomHills;
        if (s.links == 0) {
            spur(s, c);
            continue;
        }
        for (int l = 0; l < s.links; ++l) {
            const int k = s.linked[l];
            if (k < 0) continue;
            const RandomReliefSeed& t = w.Seed[k];
            // Two hill seeds are joined by hills; a mountain at either end makes the whole ridge
            // mountain, of width 2 or 3. Links are one-way, so two seeds that chose each other are
            // joined twice.
            if (s.kind == 1 && t.kind == 1) drawRidge({s.x, s.y}, {t.x, t.y}, kRandomHills, 3);
            else drawRidge({s.x, s.y}, {t.x, t.y}, kRandomMountains, roll(1, 2, 1));
        }
    }
    // Shore mountains must be lowered first, because addFoothills turns whatever lies beside a
    // mountain into hills, water included, sparing only hills and mountains.
    tidyMountains();
    addFoothills();
}

void RandomTerrain::spur(const RandomReliefSeed& s, int c) {
    // 1d5 - 10 gives -9 to -5 on both axes, so a spur runs up and left for 5 to 9 squares, or less
    // where the map ends.
    int tx = s.x + roll(1, 5, -10);
    int ty = s.y + roll(1, 5, -10);
    const RandomPoint target = clampMap({int16_t(tx), int16_t(ty)});
    const int width = roll(1, 2, 1);
    drawRidge({s.x, s.y}, target, c, width);
}

void RandomTerrain::drawRidge(RandomPoint a, RandomPoint b, int c, int width) {
    auto paint = [&](RandomPoint q) {
        q = clampMap(q);
        // Only land and hills are repainted, so a ridge leaves water as it is and a hill ridge
        // leaves existing mountains standing.
        const int held = code(q.x, q.y);
        if (held == kRandomLand || held == kRandomHills) set(q.x, q.y, c);
    };
    RandomPoint p = a;
    int d0 = direction(a, b);
    for (int steps = 0; !(p == b); ++steps) {
        const int d = direction(p, b);
        int k = d;
        if (chebyshev(p, b) >= 3 && steps < walkLimit()) {
            const int r = roll(1, 3, 0);
            if (r == 2) k = d0;
            else if (r == 3) k = d0 = randomNeighbour(d);
        }
        const RandomPoint next = step(p, k);
        p = clampMap(next);
        paint(p);
        // Width 2 paints the squares directly beside the centre line. Width 3 paints those two
        // steps away and leaves the row between, which addFoothills later fills with hills along a
        // mountain ridge.
        if (width == 2) {
            paint(step(next, (k + 2) % 8));
            paint(step(next, (k + 6) % 8));
        } else if (width >= 3) {
            paint(step(next, (k + 2) % 8, 2));
            paint(step(next, (k + 6) % 8, 2));
        }
    }
}

void RandomTerrain::tidyMountains() {
    for (int x = 0; x < w_; ++x)
        for (int y = 0; y < h_; ++y) {
            if (code(x, y) == kRandomLand && x > 0 && y > 0 && x < w_ - 1 && y < h_ - 1) {
                auto all = [&](int c) {
                    return code(x + 1, y) == c && code(x - 1, y) == c && code(x, y + 1) == c && code(x, y - 1) == c;
                };
                if (all(kRandomMountains)) set(x, y, kRandomMountains);
                if (all(kRandomHills)) set(x, y, kRandomHills);
            }
            if (code(x, y) == kRandomMountains) {
                bool water = false;
                for (const RandomPoint& n : kNeighbour) water = water || code(x + n.x, y + n.y) == kRandomWater;
                if (water) set(x, y, kRandomLand);
            }
        }
    for (int x = 1; x < w_ - 1; ++x)
        for (int y = 1; y < h_ - 1; ++y) {
            if (code(x, y) != kRandomMountains) continue;
            auto m = [&](int dx, int dy) { return code(x + dx, y + dy) == kRandomMountains; };
            // A mountain in a bare diagonal line gets one of the two corners off the line raised,
            // by an even draw, which broadens the line. The die is thrown only where the pattern
            // is found.
            if (m(1, 1) && m(-1, -1) && !m(1, -1)) {
                if (!m(-1, 1)) {
                    if (roll(1, 10, 0) > 5) set(x - 1, y + 1, kRandomMountains);
                    else set(x + 1, y - 1, kRandomMountains);
                }
            } else if (m(-1, 1) && m(1, -1) && !m(-1, -1) && !m(1, 1)) {
                if (roll(1, 10, 0) > 5) set(x + 1, y + 1, kRandomMountains);
                else set(x - 1, y - 1, kRandomMountains);
            }
        }
}

void RandomTerrain::addFoothills() {
    for (int x = 0; x < w_; ++x)
        for (int y = 0; y < h_; ++y) {
            const int c = code(x, y);
            if (c == kRandomHills || c == kRandomMountains) continue;
            for (const RandomPoint& n : kNeighbour)
                if (code(x + n.x, y + n.y) == kRandomMountains) {
                    set(x, y, kRandomHills);
                    break;
                }
        }
}

void RandomTerrain::lowerAndPass() {
    // Walks from one random square to another, re-aiming at each step. Whether to act depends on
    // the walker's own square alone; that square and two more along each heading an eighth of a
    // turn to either side then take the new code, whatever they held.
    auto walk = [&](bool pass) {
        const RandomPoint a = randomSquare();
        const RandomPoint b = randomSquare();
        for (RandomPoint p = a; !(p == b);) {
            const int k = direction(p, b);
            const int c = code(p.x, p.y);
            const bool act = pass ? (c == kRandomHills || c == kRandomMountains) : c == kRandomMountains;
            if (act) {
                const int to = pass ? kRandomLand : kRandomHills;
                for (const RandomPoint q : {p, step(p, (k + 1) % 8), step(p, (k + 7) % 8), step(p, (k + 1) % 8, 2),
                                            step(p, (k + 7) % 8, 2)}) {
                    const RandomPoint r = clampMap(q);
                    set(r.x, r.y, to);
                }
            }
            p = step(p, k);
        }
    };
    for (int i = 0; i < w.nLowerings; ++i) walk(false);
    for (int i = 0; i < w.nPasses; ++i) walk(true);

    auto orth = [&](int x, int y, int c) {
        return (code(x + 1, y) == c) + (code(x - 1, y) == c) + (code(x, y + 1) == c) + (code(x, y - 1) == c);
    };
    // Closes notches the walks left: first hills with three or four mountain sides rise, then land
    // with as many hill sides. The scans edit in place, so a raised square counts for those after
    // it. addFoothills follows because the new mountains need a belt of hills.
    for (int x = 1; x < w_ - 1; ++x)
        for (int y = 1; y < h_ - 1; ++y)
            if (code(x, y) == kRandomHills && orth(x, y, kRandomMountains) >= 3) set(x, y, kRandomMountains);
    for (int x = 1; x < w_ - 1; ++x)
        for (int y = 1; y < h_ - 1; ++y)
            if (code(x, y) == kRandomLand && orth(x, y, kRandomHills) >= 3) set(x, y, kRandomHills);
    addFoothills();
}

// ---- rivers ----

void RandomTerrain::buildRivers() {
    for (int i = 0; i < w.nNarrowRivers; ++i) river(false);
    for (int i = 0; i < w.nWideRivers; ++i) river(true);
    // Rivers cut through ridges, so tidyMountains lowers the mountains beside the new water and
    // addFoothills belts the rest. Both can alter squares at the water, hence spreadWater before
    // and after them.
    spreadWater();
    tidyMountains();
    addFoothills();
    spreadWater();
}

void RandomTerrain::river(bool wide) {
    RandomPoint source{}, mouth{};
    // If no draw hits high ground, the last square drawn serves as the source, and the mouth is
    // found the same way, so a river runs even on a flat map.
    for (int i = 0; i < kSourceDraws; ++i) {
        source = randomSquare();
        const int c = code(source.x, source.y);
        if (c == kRandomHills || c == kRandomMountains) break;
    }
    for (int i = 0; i < kSourceDraws; ++i) {
        mouth = randomSquare();
        if (code(mouth.x, mouth.y) == kRandomWater) break;
    }
    auto paint = [&](RandomPoint q) {
        q = clampMap(q);
        set(q.x, q.y, kRandomWater);
    };
    RandomPoint p = source;
    bool seenWater = false;
    for (int steps = 0; !(p == mouth); ++steps) {
        const int k = direction(p, mouth);
        const RandomPoint ahead = step(p, k);
        bool last = false;
        // Meeting water once is allowed, so a river can cross another; the second meeting ends it
        // once this square is painted.
        if (code(ahead.x, ahead.y) == kRandomWater) {
            if (seenWater) last = true;
            seenWater = true;
        }
        // The cross-section is 3 squares, or 5 when wide. The walker itself is not clamped and a
        // sidestep may take it off the map; paint clamps each square to the rim, and the next
        // heading leads back toward the mouth.
        paint(p);
        paint(step(p, (k + 1) % 8));
        paint(step(p, (k + 7) % 8));
        if (wide) {
            paint(step(p, (k + 1) % 8, 2));
            paint(step(p, (k + 7) % 8, 2));
        }
        p = step(p, k);
        if (last || p == mouth) break;
        // A river that has wandered long enough runs straight to its mouth.
        if (steps >= walkLimit()) continue;
        // Draws of 1 and 4 add nothing, 2 and 3 shift the river one square to its right or left,
        // so about half the steps drift.
        const int r = roll(1, 4, 0);
        if (r == 2) p = step(p, (k + 2) % 8);
        else if (r == 3) p = step(p, (k + 6) % 8);
    }
}

void RandomTerrain::spreadWater() {
    auto is = [&](int x, int y, int c) { return code(x, y) == c; };
    for (int x = 1; x < w_ - 1; ++x)
        for (int y = 1; y < h_ - 1; ++y) {
            const int c = code(x, y);
            if (c != kRandomLand && c != kRandomHills && c != kRandomMountains) continue;
            // Land with water on three or four sides is flooded. The scan edits in place, so a
            // thin spit can vanish square by square within one pass.
            const int n = is(x + 1, y, 1) + is(x - 1, y, 1) + is(x, y + 1, 1) + is(x, y - 1, 1);
            if (n >= 3) set(x, y, kRandomWater);
        }
    auto dry = [&](int x, int y) {
        const int c = code(x, y);
        return c == kRandomLand || c == kRandomMarked || c == kRandomHills;
    };
    for (int x = 1; x < w_ - 1; ++x)
        for (int y = 1; y < h_ - 1; ++y) {
            if (!is(x, y, kRandomWater)) continue;
            // Where water runs along a diagonal between two dry corners, one corner is flooded: (x
            // - 1, y + 1) on 5 to 10, the other on 1 to 4. Mountains don't count as dry, so one in
            // either corner prevents this.
            if (is(x + 1, y + 1, 1) && is(x - 1, y - 1, 1) && dry(x + 1, y - 1) && dry(x - 1, y + 1)) {
                if (roll(1, 10, 0) > 4) set(x - 1, y + 1, kRandomWater);
                else set(x + 1, y - 1, kRandomWater);
            } else if (is(x - 1, y + 1, 1) && is(x + 1, y - 1, 1) && dry(x - 1, y - 1) && dry(x + 1, y + 1)) {
                if (roll(1, 10, 0) <= 4) set(x - 1, y - 1, kRandomWater);
                else set(x + 1, y + 1, kRandomWater);
            }
        }
}

// ---- forests ----

void RandomTerrain::forestMark(int x, int y) {
    const int c = code(x, y);
    // Water and mountains take no trees. The counter counts marks rather than squares: a square
    // marked again counts again, so the target can be met with fewer wooded squares than it names.
    if (c != kRandomLand && c != kRandomHills) return;
    setForest(x, y, true);
    ++w.nForestDone;
}

void RandomTerrain::buildForests() {
    int land = 0;
    for (int x = 0; x < w_; ++x)
        for (int y = 0; y < h_; ++y) {
            const int c = code(x, y);
            land += c == kRandomLand || c == kRandomHills || c == kRandomMountains;
        }
    // The division comes first and drops the remainder: 5670 land squares at 12 percent give 56 *
    // 12 = 672, and fewer than 100 land squares give no forest.
    w.nForestWanted = int16_t(w.nForestPercent * (land / 100));
    w.nForestDone = 0;
    while (w.nForestDone < w.nForestWanted) {
        const int before = w.nForestDone;
        forestPatch();
        if (w.nForestDone == before) break;  // no land square found
        forestCleanUp();
    }
    // Forest grows on land only, on the rim too.
    for (int x = 0; x < w_; ++x)
        for (int y = 0; y < h_; ++y)
            if (code(x, y) == kRandomWater) w.Forest[at(x, y)] = 0;
}

void RandomTerrain::forestPatch() {
    RandomPoint centre{};
    bool found = false;
    for (int tries = 0; tries < kSearchLimit && !found; ++tries) {
        centre = randomSquare();
        const int c = code(centre.x, centre.y);
        // A patch starts only on plain land. A hill drawn instead costs one die whose value is
        // dropped, yet leaving out that draw would shift the later ones.
        if (c == kRandomLand) found = true;
        else if (c == kRandomHills) roll(1, 4, 0);
    }
    if (!found) return;
    int base, spread, arms[8];
    if (roll(1, 100, 0) >= 65) {
        base = 6, spread = 4;
        for (int& a : arms) a = roll(1, 10, 5);
    } else {
        base = 4, spread = 2;
        for (int& a : arms) a = roll(1, 8, 2);
    }
    setForest(centre.x, centre.y, true);
    ++w.nForestDone;
    for (int p = 0; p < 8; ++p) {
        RandomPoint walker = centre;
        for (int v = 1; v <= arms[p]; ++v) {
            walker = clampMap(step(walker, p));
            forestMark(walker.x, walker.y);
            // The arms taper. In a large patch the first step spreads 5 to 10 squares to each
            // side, the tenth exactly 3 to one side and 2 to the other.
            const int left = roll(1, base - v / 2, spread - v / 4);
            const int right = roll(1, base - v / 2, spread - v / 3);
            RandomPoint side = walker;
            for (int s = 0; s < left; ++s) {
                side = clampMap(step(side, (p + 2) % 8));
                forestMark(side.x, side.y);
            }
            side = walker;
            for (int s = 0; s < right; ++s) {
                side = clampMap(step(side, (p + 6) % 8));
                forestMark(side.x, side.y);
            }
        }
    }
}

void RandomTerrain::forestCleanUp() {
    for (int x = 1; x < w_ - 1; ++x)
        for (int y = 1; y < h_ - 1; ++y) {
            const int c = code(x, y);
            if (c != kRandomLand && c != kRandomHills) continue;
            const int bare = !forest(x + 1, y) + !forest(x - 1, y) + !forest(x, y + 1) + !forest(x, y - 1);
            if (bare <= 1) {
                setForest(x, y, true);
                ++w.nForestDone;
            }
        }
    auto open = [&](int x, int y) {
        const int c = code(x, y);
        return c == kRandomLand || c == kRandomWater || c == kRandomHills;
    };
    for (int x = 1; x < w_ - 1; ++x)
        for (int y = 1; y < h_ - 1; ++y) {
            if (!forest(x, y)) continue;
            // Broadens diagonal lines of forest as spreadWater does for water. The chosen corner
            // may itself be water; the loop below clears that within the rim, and buildForests
            // clears it everywhere at the end.
            if (forest(x + 1, y + 1) && forest(x - 1, y - 1) && open(x + 1, y - 1) && open(x - 1, y + 1)) {
                if (roll(1, 10, 0) > 4) setForest(x - 1, y + 1, true);
                else setForest(x + 1, y - 1, true);
            } else if (forest(x - 1, y + 1) && forest(x + 1, y - 1) && open(x - 1, y - 1) && open(x + 1, y + 1)) {
                if (roll(1, 10, 0) <= 4) setForest(x - 1, y - 1, true);
                else setForest(x + 1, y + 1, true);
            }
        }
    for (int x = 1; x < w_ - 1; ++x)
        for (int y = 1; y < h_ - 1; ++y)
            if (code(x, y) == kRandomWater) w.Forest[at(x, y)] = 0;
}

// ---- marshes ----

void RandomTerrain::buildMarshes() {
    const int n = roll(1, 3, 0);
    for (int i = 0; i < n; ++i) marsh();
}

void RandomTerrain::marsh() {
    auto nearWater = [&](int x, int y) {
        for (const RandomPoint& n : kNeighbour)
            if (code(x + n.x, y + n.y) == kRandomWater) return true;
        return false;
    };
    int tested = 0;
    RandomPoint lastLand{};
    bool placed = false;
    RandomPoint spot{};
    for (int draw = 0; draw < kMarshDraws && !placed; ++draw) {
        const int x = roll(1, w_ - 8, 4);
        const int y = roll(1, h_ - 8, 4);
        if (code(x, y) != kRandomLand) continue;
        lastLand = {int16_t(x), int16_t(y)};
        // The first four land squares drawn are taken only if water touches them or the squares
        // right, below and diagonally below. The fifth is taken wherever it lies, so a world with
        // little water gets its marsh too.
        if (tested >= 4) {
            placed = true;
        } else {
            ++tested;
            placed = nearWater(x, y) || nearWater(x + 1, y) || nearWater(x, y + 1) || nearWater(x + 1, y + 1);
        }
        spot = lastLand;
    }
    // The draws ran out: with no land seen there is no marsh, otherwise the last land square
    // serves.
    if (!placed) {
        if (tested == 0) return;
        spot = lastLand;
    }
    set(spot.x, spot.y, kRandomMarsh);
    const RandomPoint centres[5] = {
        spot, {int16_t(spot.x + 1), int16_t(spot.y + 1)}, {int16_t(spot.x - 1), int16_t(spot.y - 1)},
        {int16_t(spot.x - 1), int16_t(spot.y + 1)}, {int16_t(spot.x + 1), int16_t(spot.y - 1)}};
    for (const RandomPoint& c : centres) {
        const int count = roll(1, 5, 3);
        for (int s = 0; s < count; ++s) {
            // Each axis takes its sign and its reach of 1 to 3 from its own draws, so the squares
            // scatter over a 7 by 7 block round the centre instead of along the eight headings.
            const int dx = kNeighbour[roll(1, 8, -1) & 7].x;
            const int x = c.x + dx * roll(1, 3, 0);
            const int dy = kNeighbour[roll(1, 8, -1) & 7].y;
            const int y = c.y + dy * roll(1, 3, 0);
            const RandomPoint q = clampMap({int16_t(x), int16_t(y)});
            if (code(q.x, q.y) == kRandomLand) set(q.x, q.y, kRandomMarsh);
        }
    }
}

// ---- the map cells ----

void RandomTerrain::writeCells(const MapHeader& header, MapCell* cells) const {
    for (int x = 0; x < w_ && x < header.width; ++x)
        for (int y = 0; y < h_ && y < header.height; ++y) {
            const int i = cellIndex(header, x, y);
            if (i < 0) continue;
            MapCell& c = cells[i];
            const int t = w.Terrain[at(x, y)];
            c.setTerrain(t);
            // The piece is provisional: generateRandomScenario later runs reChooseTileGraphics
            // over the whole map.
            c.setPiece(t != 0 ? 9 : 0);
            c.setFeature(0);
            c.setWooded(false);
            if (w.Forest[at(x, y)]) {
                c.setWooded(true);
                // Replaces the low byte and keeps the high one. Squares without forest keep the
                // overlay they had, so the cells must be cleared beforehand, as layOutRandomMap
                // does.
                c.overlay = uint16_t((c.overlay & 0xFF00u) | 0x48u);
            }
        }
}

bool generateRandomTerrain(const RandomWorldSettings& settings, RandomClassTable& classTable,
                           SiteKindNameTable& siteKindNames, const RandomTerrainOutput& out) {
    // Types beyond the six set below keep class 0, impassable. The placement steps receive this
    // table and look squares up in it through squareClass.
    std::fill(std::begin(classTable), std::end(classTable), int16_t(0));
    classTable[0] = 3, classTable[1] = 1, classTable[2] = 2, classTable[3] = 3, classTable[4] = 0, classTable[5] = 3;
    for (int i = 0; i < kSiteKindNames; ++i) rec::setName(siteKindNames[i], xTextTable.xGetText(kSiteKindText, i));

    std::unique_ptr<RandomTerrainWork> work(new (std::nothrow) RandomTerrainWork);
    if (!work) return false;
    // gMapHeader must already hold this world's size, which layOutRandomMap sets. rollParameters
    // has to come before run, which reads the counts it draws.
    RandomTerrain t(*work, gMapHeader.width, gMapHeader.height, out);
    t.rollParameters(settings);
    t.run();
    t.writeCells(gMapHeader, gMapCells);
    return true;
}
