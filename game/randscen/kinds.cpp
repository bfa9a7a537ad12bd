// The special kinds of a random world that hand out cities: Utopia, the
// northern realms, two alliances, the central pair and north against south,
// and the dispatcher of every kind.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/randscen/placement.h"
#include "game/randscen/placement_common.h"
#include "game/rules/placement_files.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"

using randscen::roll;
using randscen::chebyshev;
using randscen::readSideRecord;
using randscen::sideRegularNames;
using randscen::makeCapital;
using randscen::makeRealmCity;
using randscen::cityIniRecord;
using randscen::saveRandomCityFiles;
using randscen::saveInFolder;

namespace {

// The sides that play the special parts of the current kind. The writers below use them as indices
// into arrays of eight, so setRandomKindSlots must have put the used ones in range, without
// duplicates, before a writer runs.
int16_t gSlots[4] = {-1, -1, -1, -1};

constexpr int kNeutral = 8;
constexpr int kRelationPeace = 0;
constexpr int kRelationWar = 3;
constexpr int kRelationUnease = 2;

int width() { return gMapHeader.width; }
int height() { return gMapHeader.height; }

int cityDistance(int a, int b) { return chebyshev(g.City[a].x, g.City[a].y, g.City[b].x, g.City[b].y); }

DiplomIniRecord relation(int a, int b, int value) {
    DiplomIniRecord r{};
    r.percent = 100;
    r.sideA = int16_t(a);
    r.sideB = int16_t(b);
    r.value = int16_t(value);
    return r;
}

ArmyIniRecord army(int x, int y, int count, int side, const std::string& name) {
    ArmyIniRecord r{};
    r.percent = 100;
    r.x = int16_t(x);
    r.y = int16_t(y);
    r.number = int16_t(count);
    r.side = int16_t(side);
    rec::setName(r.typeName, name.c_str());
    return r;
}

void saveDiplom(const std::string& folder, const std::vector<DiplomIniRecord>& list) {
    rec::RecordWriter w;
    // The file is saved only when the list could be laid out.
    if (layDiplomIni(w, list)) saveInFolder(folder, "DIPLOM.INI", w);
}

void saveArmies(const std::string& folder, const std::vector<ArmyIniRecord>& list) {
    rec::RecordWriter w;
    if (layArmyIni(w, list)) saveInFolder(folder, "ARMY.INI", w);
}

// `perSide` armies of one of the side's first army types at its capital,
// for every side with a capital whose record can be read.
void capitalArmies(std::vector<ArmyIniRecord>& list, const std::string& folder, const int16_t (&capital)[8],
                   int perSide) {
    for (int s = 0; s < kSides; ++s) {
        // Sides without a capital, without a readable record or without any army type are passed
        // over, and the remaining sides still get their armies.
        if (capital[s] < 0) continue;
        SidesFileRecord r;
        if (!readSideRecord(folder, s, r)) continue;
        const std::vector<std::string> names = sideRegularNames(r);
        if (names.empty()) continue;
        const CityRecord& c = g.City[capital[s]];
        for (int k = 0; k < perSide; ++k) {
            // One roll per army, so the armies of a side can differ in type. The clamp keeps the
            // index inside the list whatever the roll gives.
            const int pick = std::clamp(roll(1, int(names.size()), -1), 0, int(names.size()) - 1);
            list.push_back(army(c.x, c.y, 1, s, names[size_t(pick)]));
        }
    }
}

// The relations of two sides against the rest: peace between them, `toward`
// from every other side to each, peace among the others.
std::vector<DiplomIniRecord> pairRelations(int a, int b, int toward) {
    // Each pair of sides is listed once. With eight sides that is 1 relation within the pair, 6 *
    // 2 towards it and 15 among the others, 28 in all.
    std::vector<DiplomIniRecord> list{relation(a, b, kRelationPeace)};
    for (int i = 0; i < kSides; ++i)
        if (i != a && i != b) {
            list.push_back(relation(i, a, toward));
            list.push_back(relation(i, b, toward));
        }
    for (int k = 0; k < kSides; ++k)
        for (int l = k + 1; l < kSides; ++l)
            if (k != a && k != b && l != a && l != b) list.push_back(relation(k, l, kRelationPeace));
    return list;
}

void recordCapitals(const int16_t (&capital)[8]) {
    // Sides left without a city get -1 written too, so no older capital stays in their record.
    for (int s = 0; s < kSides; ++s) g.Side[s].capital = capital[s];
}

void makeCapitals(const int16_t (&capital)[8], const std::string& folder) {
    for (int s = 0; s < kSides; ++s)
        if (capital[s] >= 0) makeCapital(capital[s], s, folder);
}

// The first city of the smallest key among those `free` allows; -1 none.
template <class Key, class Free>
int firstSmallest(Key key, Free free) {
    // The first allowed city is taken whatever its key, so negative keys work as well. The strict
    // comparison keeps the lower city number on a tie.
    int best = -1, bestKey = 0;
    for (int i = 0; i < g.nCity; ++i) {
        if (!free(i)) continue;
        const int k = key(i);
        if (best < 0 || k < bestKey) best = i, bestKey = k;
    }
    return best;
}

// Kinds 2 and 6: S's realm in the north and the other capitals spread south.
void writeNorthernRealm(const std::string& folder, int realmAll, int realmCap, int relationToS, bool armies) {
    const int S = gSlots[0];
    const int n = g.nCity;
    if (n <= 0) return;
    std::vector<bool> inRealm(size_t(n), false), isCapital(size_t(n), false);
    std::vector<int> realm;
    int16_t capital[8];
    std::fill(std::begin(capital), std::end(capital), int16_t(-1));
    // The smallest y is the northernmost city, and it becomes S's capital.
    const int first = firstSmallest([](int i) { return int(g.City[i].y); }, [](int) { return true; });
    capital[S] = int16_t(first);
    realm.push_back(first);
    inRealm[size_t(first)] = isCapital[size_t(first)] = true;
    // On small maps the realm shrinks so that seven cities remain as capitals for the other sides:
    // with realmAll 18 and realmCap 25, a map of 20 cities gives a realm of 13. With eight cities
    // or fewer the realm is the capital alone.
    const int wanted = n < realmCap ? n - 7 : realmAll;
    while (int(realm.size()) < wanted) {
        const int next = firstSmallest([](int i) { return int(g.City[i].y); }, [&](int i) { return !inRealm[size_t(i)]; });
        if (next < 0) break;
        realm.push_back(next);
        inRealm[size_t(next)] = true;
    }
    const int sy = g.City[first].y;
    // The other capitals are chosen one side at a time, each seeing those chosen before it, so the
    // order of the sides affects the result.
    for (int r = 0; r < kSides; ++r) {
        if (r == S) continue;
        int best = -1, bestScore = 0;
        for (int i = 0; i < n; ++i) {
            if (isCapital[size_t(i)] || inRealm[size_t(i)]) continue;
            int nearest = 1000;
            for (int k = 0; k < kSides; ++k)
                if (capital[k] >= 0) nearest = std::min(nearest, cityDistance(i, capital[k]));
            // Distance to the whole realm counts, not just to its capital, so a city beside any
            // realm city scores low.
            for (int c : realm) nearest = std::min(nearest, cityDistance(i, c));
            const int y = g.City[i].y;
            // Favours cities far from everything chosen, far from S's row and in the south. On a
            // map 150 high with S's capital at y 5, a city at y 110 whose nearest neighbour is 12
            // away scores 12 + 105 + 50 = 167.
            const int score = nearest + std::abs(y - sy) + (y > 2 * height() / 3 ? 50 : y > height() / 2 ? 25 : 0);
            if (best < 0 || score > bestScore) best = i, bestScore = score;
        }
        // With no city left the side keeps -1 and is skipped by the steps that follow.
        if (best < 0) continue;
        capital[r] = int16_t(best);
        isCapital[size_t(best)] = true;
    }
    recordCapitals(capital);
    makeCapitals(capital, folder);
    std::vector<CityIniRecord> further;
    // Starts at 1 because the first realm city is the capital, already made by makeCapitals.
    for (size_t k = 1; k < realm.size(); ++k) {
        makeRealmCity(realm[k], S, folder);
        further.push_back(cityIniRecord(S, realm[k]));
    }
    saveRandomCityFiles(folder, further);
    std::vector<DiplomIniRecord> list;
    for (int k = 0; k < kSides; ++k)
        if (k != S) list.push_back(relation(k, S, relationToS));
    for (int k = 0; k < kSides; ++k)
        for (int l = k + 1; l < kSides; ++l)
            if (k != S && l != S) list.push_back(relation(k, l, kRelationPeace));
    saveDiplom(folder, list);
    if (!armies) return;
    SidesFileRecord r;
    if (!readSideRecord(folder, S, r)) return;
    const std::vector<std::string> names = sideRegularNames(r);
    if (names.empty()) return;
    // The start count is outside input: a stack holds at most eight.
    const int count = std::clamp<int>(r.setup206, 0, 8);
    std::vector<ArmyIniRecord> list2;
    for (int c : realm)
        for (int i = 1; i < 4; ++i) {
            const int pick = std::clamp(roll(1, int(names.size()), -1), 0, int(names.size()) - 1);
            list2.push_back(army(g.City[c].x + i % 2, g.City[c].y + i / 2, count, S, names[size_t(pick)]));
        }
    saveArmies(folder, list2);
}

}  // namespace

const char* const kTitledHeroNames[8] = {"Sir Aldwin",    "Dame Ysolde", "Lord Kestrel", "Lady Morwen",
                                         "Warden Halric", "Mother Ilsa", "Captain Orm",  "Sister Brann"};
const char* const kPlainHeroNames[8] = {"Aldric", "Brenna", "Corvin", "Delwyn", "Eskil", "Faelan", "Gisla", "Hadrik"};

// Points at the live slots, so the values seen through it change with the next call of
// setRandomKindSlots.
const int16_t* randomKindSlots() { return gSlots; }

void setRandomKindSlots(int kind, const int16_t (&slots)[4]) {
    std::copy(std::begin(slots), std::end(slots), gSlots);
    // How many slots the kind uses: one for a realm, two for a pair, four for one side of the
    // alliances. Slots beyond that stay as given, unchecked.
    const int used = kind == 2 || kind == 6 ? 1 : kind == 8 || kind == 9 ? 2 : kind == 5 ? 4 : 0;
    int16_t preset[4];
    presetRandomSlots(kind, preset);
    // Looks at later slots too, including those not yet checked, so a repair does not take a side
    // that a later slot names.
    auto named = [&](int side, int except) {
        for (int k = 0; k < used; ++k)
            if (k != except && gSlots[k] == side) return true;
        return false;
    };
    for (int j = 0; j < used; ++j) {
        bool bad = gSlots[j] < 0 || gSlots[j] >= kSides;
        // Of two equal slots the earlier one stands and the later one is replaced.
        for (int k = 0; k < j && !bad; ++k) bad = gSlots[k] == gSlots[j];
        if (!bad) continue;
        gSlots[j] = -1;
        if (preset[j] >= 0 && preset[j] < kSides && !named(preset[j], j)) {
            gSlots[j] = preset[j];
            continue;
        }
        // The lowest side that no other used slot names. For kind 5 with slots -1, 0, 1, 2 and a
        // preset of 0 for the first, side 0 is already named, so the first slot becomes 3.
        for (int s = 0; s < kSides; ++s)
            if (!named(s, j)) {
                gSlots[j] = int16_t(s);
                break;
            }
    }
}

void writeRandomScenarioKind(const RandomWorldSettings& settings, const std::string& folder) {
    int16_t slots[4];
    std::copy(std::begin(settings.slots), std::end(settings.slots), slots);
    // Must come before the switch, since the writers take their sides from the repaired slots and
    // not from the settings.
    setRandomKindSlots(settings.kind, slots);
    switch (settings.kind) {
        case 1: writeKindUtopia(folder); break;
        case 2: writeKindNorthernRealm(folder); break;
        case 3: writeKindHeroes(folder); break;
        case 4: writeKindArtefacts(folder); break;
        case 5: writeKindAlliances(folder); break;
        case 6: writeKindSmallRealm(folder); break;
        case 7: writeKindClusteredCapitals(folder); break;
        case 8: writeKindCentralPair(folder); break;
        case 9: writeKindNorthSouth(folder); break;
        // Any other kind leaves the scenario without special cities or files.
        default: break;
    }
}

void writeKindUtopia(const std::string& folder) {
    const int n = g.nCity;
    if (n <= 0) return;
    const int cx = width() / 2, cy = height() / 2;
    int utopia = -1, nearest = 1000;
    for (int i = 0; i < n; ++i) {
        const int d = chebyshev(g.City[i].x, g.City[i].y, cx, cy);
        // The city nearest the middle of the map becomes Utopia; on a tie the lower number wins.
        if (d < nearest) utopia = i, nearest = d;
    }
    if (utopia < 0) return;
    CityRecord& u = g.City[utopia];
    rec::setName(u.name, "Utopia");
    u.status = 3;
    u.income = 100;
    u.incomeValue = 2;
    u.extra169 = 10;
    int16_t capital[8];
    std::fill(std::begin(capital), std::end(capital), int16_t(-1));
    std::vector<bool> taken(size_t(n), false);
    // Marked as taken at once, so that Utopia cannot become a side's capital.
    taken[size_t(utopia)] = true;
    for (int s = 0; s < kSides; ++s) {
        int best = -1, bestDistance = -1;
        for (int i = 0; i < n; ++i) {
            if (taken[size_t(i)]) continue;
            // Each capital goes to the city whose nearest neighbour among Utopia and the earlier
            // capitals is farthest away. A city 30 from Utopia but 12 from side 0's capital counts
            // as 12 and loses to one that is 20 from both.
            int d = cityDistance(i, utopia);
            for (int k = 0; k < s; ++k)
                if (capital[k] >= 0) d = std::min(d, cityDistance(i, capital[k]));
            if (d > bestDistance) best = i, bestDistance = d;
        }
        // All cities are taken, so the later sides would find none either and keep -1.
        if (best < 0) break;
        capital[s] = int16_t(best);
        taken[size_t(best)] = true;
    }
    recordCapitals(capital);
    makeCapitals(capital, folder);
    saveRandomCityFiles(folder);
    std::vector<ArmyIniRecord> list;
    // The four neutral garrisons stand on a 2 x 2 block with Utopia's coordinates at its top left,
    // each with a roll of its own for its number.
    for (int i = 0; i < 4; ++i) list.push_back(army(u.x + i % 2, u.y + i / 2, roll(2, 4, 0), kNeutral, "skeleton"));
    saveArmies(folder, list);
}

// The realm reaches 18 cities on maps of 25 or more, and every other side starts at war with it.
// No armies are written.
void writeKindNorthernRealm(const std::string& folder) { writeNorthernRealm(folder, 18, 25, kRelationWar, false); }

// The same layout with a realm of 4 cities from 11 upwards, unease in place of war, and armies at
// each realm city.
void writeKindSmallRealm(const std::string& folder) { writeNorthernRealm(folder, 4, 11, kRelationUnease, true); }

void writeKindAlliances(const std::string& folder) {
    const int n = g.nCity;
    if (n <= 0) return;
    int position[8];
    // Alliance members alternate: the four slots take the even positions and the remaining sides,
    // in ascending order, the odd ones. Slots 0, 3, 5, 6 give positions 0, 1, 3, 2, 5, 4, 6, 7.
    // The slots must be four different sides for all eight positions to be filled.
    for (int k = 0; k < 4; ++k) position[2 * k] = gSlots[k];
    for (int s = 0, j = 1; s < kSides && j < 8; ++s)
        if (std::find(gSlots, gSlots + 4, s) == gSlots + 4) position[j] = s, j += 2;
    // Indexed by position, not by side; the two are brought together when capital is filled.
    int city[8];
    std::fill(std::begin(city), std::end(city), -1);
    std::vector<bool> taken(size_t(n), false);
    auto take = [&](int pos, int c) {
        city[pos] = c;
        taken[size_t(c)] = true;
    };
    const int cx = width() / 2, h = height();
    auto smallest = [&](auto key) {
        int best = -1, bestKey = 1000;
        for (int i = 0; i < n; ++i)
            if (!taken[size_t(i)] && key(i) < bestKey) best = i, bestKey = key(i);
        return best;
    };
    // A row counts five times as much as a column, so being far north matters more than being
    // central. With the middle at 50, a city at (60, 4) has key 30 and beats one at (50, 8) with
    // key 40.
    const int north = smallest([&](int i) { return std::abs(g.City[i].x - cx) + 5 * g.City[i].y; });
    if (north < 0) return;
    take(0, north);
    const int south = smallest([&](int i) { return std::abs(g.City[i].x - cx) + 5 * (h - g.City[i].y); });
    if (south < 0) return;
    take(1, south);
    // The northern alliance completes its cities before the southern one chooses. Each choice
    // takes into account all cities already placed.
    for (int pos : {2, 4, 6, 3, 5, 7}) {
        const bool northern = pos % 2 == 0;
        int best = -1, bestScore = 0;
        for (int i = 0; i < n; ++i) {
            if (taken[size_t(i)]) continue;
            int score = 0;
            for (int j = 0; j < 8; ++j)
                if (city[j] >= 0) score += cityDistance(i, city[j]) * ((j % 2 == 0) == northern ? 1 : 5);
            const int y = g.City[i].y;
            if (northern)
                score += y < h / 3 ? 700 : y < h / 2 ? 450 : 0;
            else
                score += y > 2 * h / 3 ? 700 : y > h / 2 ? 450 : 0;
            // On a tie the later city wins here, unlike in firstSmallest.
            if (score >= bestScore) best = i, bestScore = score;
        }
        // All eight cities are needed. On a map with fewer the method ends before any capital is
        // recorded or any file written.
        if (best < 0) return;
        take(pos, best);
    }
    int16_t capital[8];
    for (int j = 0; j < 8; ++j) capital[position[j]] = int16_t(city[j]);
    recordCapitals(capital);
    makeCapitals(capital, folder);
    saveRandomCityFiles(folder);
    std::vector<DiplomIniRecord> list;
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            list.push_back(relation(position[a], position[b], a % 2 != b % 2 ? kRelationWar : kRelationPeace));
    saveDiplom(folder, list);
    std::vector<ArmyIniRecord> armies;
    capitalArmies(armies, folder, capital, 2);
    saveArmies(folder, armies);
}

void writeKindCentralPair(const std::string& folder) {
    const int n = g.nCity;
    if (n <= 0) return;
    const int A = gSlots[0], B = gSlots[1];
    const int cx = width() / 2, cy = height() / 2;
    auto central = [&](int i) { return chebyshev(g.City[i].x, g.City[i].y, cx, cy); };
    std::vector<int> rank;
    for (int i = 0; i < n; ++i) {
        // Keeps the six most central cities in order. A city is inserted before the first one that
        // is farther out, so equally distant cities stay in the order of their numbers.
        auto at = std::find_if(rank.begin(), rank.end(), [&](int r) { return central(r) > central(i); });
        rank.insert(at, i);
        if (rank.size() > 6) rank.pop_back();
    }
    // Ranks count from 1, and a rank the map is too small for gives -1.
    auto c = [&](int k) { return k <= int(rank.size()) ? rank[size_t(k - 1)] : -1; };
    int16_t capital[8];
    std::fill(std::begin(capital), std::end(capital), int16_t(-1));
    // A takes the most central city and B the third. The second goes to A as a further city on
    // maps of nine or more.
    capital[A] = int16_t(c(1));
    capital[B] = int16_t(c(3));
    // The group cities in the order they are written: A's, then B's.
    std::vector<std::pair<int, int>> group;
    // Each step up needs one more city, because eight must remain for the capitals. With 10 cities
    // A holds ranks 1, 2 and 6 and B only rank 3; from 12 on both hold three. With at least nine
    // cities all six ranks exist, so no -1 gets into the group.
    if (n >= 9) group.push_back({c(2), A});
    if (n >= 10) group.push_back({c(6), A});
    if (n >= 11) group.push_back({c(4), B});
    if (n >= 12) group.push_back({c(5), B});
    std::vector<bool> isCentral(size_t(n), false);
    // Capitals can be -1 on very small maps, hence the check before indexing.
    for (int k : {capital[A], capital[B]})
        if (k >= 0) isCentral[size_t(k)] = true;
    for (const auto& [city, side] : group) isCentral[size_t(city)] = true;
    for (int s = 0; s < kSides; ++s) {
        if (s == A || s == B) continue;
        int best = -1, bestScore = -1000;
        for (int i = 0; i < n; ++i) {
            if (isCentral[size_t(i)]) continue;
            bool taken = false;
            // Looking at the earlier sides is enough: later ones have no capital yet, and those of
            // A and B are excluded as central cities.
            for (int k = 0; k < s; ++k) taken = taken || capital[k] == i;
            if (taken) continue;
            int d = 1000;
            for (int k = 0; k < n; ++k)
                if (isCentral[size_t(k)]) d = std::min(d, cityDistance(i, k));
            // Being within 10 of a central city counts against a candidate and being farther
            // counts for it: distance 10 gives -60, distance 11 gives 66.
            int score = d > 10 ? 6 * d : -6 * d;
            for (int k = 0; k < s; ++k)
                if (k != A && k != B && capital[k] >= 0) score += cityDistance(i, capital[k]);
            if (score > bestScore) best = i, bestScore = score;
        }
        if (best < 0) break;
        capital[s] = int16_t(best);
    }
    recordCapitals(capital);
    makeCapitals(capital, folder);
    std::vector<CityIniRecord> further;
    // The further cities get both a realm city record and an entry in the list saved below.
    for (const auto& [city, side] : group) {
        makeRealmCity(city, side, folder);
        further.push_back(cityIniRecord(side, city));
    }
    saveRandomCityFiles(folder, further);
    saveDiplom(folder, pairRelations(A, B, kRelationUnease));
    std::vector<ArmyIniRecord> armies;
    capitalArmies(armies, folder, capital, 2);
    saveArmies(folder, armies);
}

void writeKindNorthSouth(const std::string& folder) {
    const int n = g.nCity;
    if (n <= 0) return;
    const int N = gSlots[0], M = gSlots[1];
    std::vector<int> owner(size_t(n), -1);  // the group a city belongs to
    int16_t capital[8];
    std::fill(std::begin(capital), std::end(capital), int16_t(-1));
    // Free means outside both groups. Capitals of the other sides are not entered in owner, so the
    // loop that places them needs its own check.
    auto free = [&](int i) { return owner[size_t(i)] < 0; };
    auto north = [&] { return firstSmallest([](int i) { return int(g.City[i].y); }, free); };
    // The negated row makes the southernmost city the smallest key.
    auto south = [&] { return firstSmallest([](int i) { return -int(g.City[i].y); }, free); };
    std::vector<int> northern, southern;
    if (int k = north(); k >= 0) capital[N] = int16_t(k), owner[size_t(k)] = N;
    // One further city on a map of nine and two from ten on. Below nine the count is zero or
    // negative and the loop does not run.
    const int moreN = n < 10 ? n - 8 : 2;
    for (int i = 0; i < moreN; ++i)
        if (int k = north(); k >= 0) northern.push_back(k), owner[size_t(k)] = N;
    if (int k = south(); k >= 0) capital[M] = int16_t(k), owner[size_t(k)] = M;
    // M's further cities start at 11 and reach two at 12, so N's group is filled first and eight
    // cities always remain for the capitals.
    const int moreM = std::min(n - 10, 2);
    for (int i = 0; i < moreM; ++i)
        if (int k = south(); k >= 0) southern.push_back(k), owner[size_t(k)] = M;
    const int cx = width() / 2, cy = height() / 2;
    for (int s = 0; s < kSides; ++s) {
        if (s == N || s == M) continue;
        int best = -1, bestScore = -1000;
        for (int i = 0; i < n; ++i) {
            if (!free(i)) continue;
            bool taken = false;
            for (int k = 0; k < s; ++k) taken = taken || capital[k] == i;
            if (taken) continue;
            // Favours the middle of the map and distance from the capitals of lower-numbered
            // sides.
            int score = 500 - 5 * chebyshev(g.City[i].x, g.City[i].y, cx, cy);
            for (int l = 0; l < s; ++l) {
                if (capital[l] < 0) continue;
                const int d = cityDistance(i, capital[l]);
                // N's and M's capitals weigh three times as much as the others. A city 10 from the
                // centre, 40 from N's capital and 50 from M's scores 450 + 60 + 75 = 585 when
                // those are the only two counted.
                score += d / 2 + (l == N ? d : 0) + (l == M ? d : 0);
            }
            if (score > bestScore) best = i, bestScore = score;
        }
        // A side that finds no city keeps -1 and gets neither capital nor armies.
        if (best >= 0) capital[s] = int16_t(best);
    }
    recordCapitals(capital);
    makeCapitals(capital, folder);
    std::vector<CityIniRecord> further;
    // N's cities are made and listed before M's, each group in the order it was chosen, from its
    // end of the map inwards.
    for (int k : northern) makeRealmCity(k, N, folder), further.push_back(cityIniRecord(N, k));
    for (int k : southern) makeRealmCity(k, M, folder), further.push_back(cityIniRecord(M, k));
    saveRandomCityFiles(folder, further);
    // N and M are at peace with each other, and every other side starts uneasy towards both.
    saveDiplom(folder, pairRelations(N, M, kRelationUnease));
    std::vector<ArmyIniRecord> armies;
    capitalArmies(armies, folder, capital, 3);
    saveArmies(folder, armies);
}
