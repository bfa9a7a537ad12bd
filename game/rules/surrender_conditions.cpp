/*
 * Fills g.surrender when a scenario loads: the first file that opens is laid over the defaults,
 * and its side and city names are turned into indexes. g.Side and g.City must therefore be filled
 * before the load. Later, battles set one bit per city entry in g.surrenderTaken, and
 * surrenderCityTaken joins that bit with the city's present owner.
 */
#include "game/rules/surrender_conditions.h"

#include <strings.h>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/rule_lists.h"

namespace {

constexpr int kOfferText = 288;
constexpr int kRefusalText = 289;
constexpr int kListRoom = 8;
constexpr int16_t kLineRoom = 255;
constexpr size_t kTextRoom = 255;

void setText(char (&field)[256], const std::string& text) { rec::setName(field, text.substr(0, kTextRoom).c_str()); }

// Gives an empty text when the table is not loaded or has no such entry, as a std::string must not
// be built from null.
std::string tableText(int number) {
    const char* t = xTextTable.xIsLoaded() ? xTextTable.xGetText(number, 0) : nullptr;
    return t ? t : "";
}

// The position in the list is the rule number, so the order of the words must stay: POWERFUL gives
// 2.
int ruleOf(const std::string& word) {
    static const char* const words[] = {"DOMINATION", "DIPLOMATIC", "POWERFUL", "OVERWHELMING", "THANEGAR2"};
    for (int r = 0; r < 5; ++r)
        if (strcasecmp(word.c_str(), words[r]) == 0) return r;
    return kDiplomatic;
}

// The section's names, each matched against `count` names; every match
// adds its index once, up to eight.
template <class NameOf>
int16_t readNameList(xcLineFile& f, const char* section, int count, NameOf nameOf, int16_t (&list)[8]) {
    int16_t n = 0;
    if (!findSectionLine(f, section)) return 0;
    for (std::string line = readSectionLine(f, 0); !line.empty(); line = readSectionLine(f, 0)) {
        for (int i = 0; i < count && n < kListRoom; ++i) {
            const char* name = nameOf(i);
            if (!name || strcasecmp(line.c_str(), name) != 0) continue;
            // A name repeated in the file would otherwise use up a second of the eight places. Two
            // cities of the same name are both taken from one line.
            bool listed = false;
            for (int k = 0; k < n; ++k) listed = listed || list[k] == i;
            if (!listed) list[n++] = int16_t(i);
        }
    }
    return n;
}

// The section's lines up to an empty line or a "[" line, each followed by
// one blank; false when the file has no such section.
bool readParagraph(xcLineFile& f, const char* section, std::string& out) {
    // Without the section, out keeps its old content. A section with no text gives true and an
    // empty out, which then replaces the default text.
    if (!findSectionLine(f, section)) return false;
    out.clear();
    char line[kLineRoom + 1];
    for (;;) {
        const int16_t n = f.xReadLine(line, kLineRoom);
        if (n <= 0 || line[0] == '[') break;
        out.append(line, size_t(n));
        out += ' ';
        // Reading stops once the text is longer than setText keeps: lines of 200 and 100
        // characters make 302 with their blanks, later cut to 255.
        if (out.size() > kTextRoom) break;
    }
    return true;
}

}  // namespace

void readIt(xcLineFile* file) {
    xLog(0, "readIt: entry\n");
    SurrenderConditions& s = g.surrender;
    s = SurrenderConditions{};
    // The bits stand for positions in the old city list, so they go with it.
    g.surrenderTaken = 0;
    s.rule = kDiplomatic;
    setText(s.offerText, tableText(kOfferText));
    setText(s.refusalText, tableText(kRefusalText));
    if (file && findSectionLine(*file, "[OPTION]")) {
        s.rule = int16_t(ruleOf(readSectionLine(*file, 0)));
        s.sideCount = readNameList(
            *file, "[SIDES]", kSides,
            [](int i) -> const char* { return g.Side[i].present && g.Side[i].playing ? g.Side[i].name : nullptr; },
            s.side);
        const int cities = g.nCity < kCities ? g.nCity : kCities;
        s.cityCount = readNameList(
            *file, "[CITIES]", cities, [](int i) -> const char* { return g.City[i].name; }, s.city);
        std::string text;
        if (readParagraph(*file, "[RESIGNOFFER]", text)) setText(s.offerText, text);
        if (readParagraph(*file, "[RESIGNREFUSE]", text)) setText(s.refusalText, text);
    }
    xLog(0, "readIt: exit\n");
}

void loadSurrenderConditions() {
    struct Place {
        std::string name;
        int kind;
    };
    std::vector<Place> places;
    if (g.campaignFlag) {
        char name[24];
        std::snprintf(name, sizeof name, "RESIGN%d.TXT", int(g.campaignScenario));
        places.push_back({name, kFolderCampaign});
    }
    places.push_back({"RESIGN.TXT", kFolderScenario});
    places.push_back({"EDPICTS\\RESIGN.TXT", kFolderCurrent});
    for (const Place& p : places) {
        xcLineFile f(p.name.c_str(), xFILE_READ, p.kind, kLineRoom + 1);
        // The first file that opens ends the search, even if it has no [OPTION] section and so
        // yields the defaults.
        if (!f.xOpen(p.name.c_str(), xFILE_READ, p.kind)) continue;
        readIt(&f);
        return;
    }
    readIt(nullptr);
}

// The side is checked for range but not stored; surrenderCityTaken looks up the owner when asked.
void markSurrenderCityTaken(int city, int side) {
    if (city < 0 || side < 0 || side >= kSides) return;
    const SurrenderConditions& s = g.surrender;
    // Entry 2 sets the bit of value 4; eight entries just fill the byte.
    for (int i = 0; i < s.cityCount && i < 8; ++i)
        if (s.city[i] == city) g.surrenderTaken = uint8_t(g.surrenderTaken | 1 << i);
}

// A bit stays set when the city is lost again, so the owner is compared as well.
bool surrenderCityTaken(int entry, int side) {
    const SurrenderConditions& s = g.surrender;
    if (entry < 0 || entry >= s.cityCount || entry >= 8 || !(g.surrenderTaken & 1 << entry)) return false;
    const int city = s.city[entry];
    return city >= 0 && city < g.nCity && city < kCities && g.City[city].owner == side;
}
