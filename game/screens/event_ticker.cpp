/*
 * Keeps the main screen's event list and turns its rows into wrapped, coloured lines.
 * addEventMessage filters an event and stores only its numbers and short text; eventMessageText
 * builds the wording afresh whenever a row is measured or drawn. Drawing and hit testing share
 * firstShownEventRow and eventRowShownLines, so both count lines alike. The functions work on the
 * one gEventTicker, which takes nothing until layoutEventMessages has placed it, and its dirty
 * flag carries a change over to a later redraw.
 */
#include "game/screens/event_ticker.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/image_frame.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/text_fit.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/screens/main_screen.h"
#include "game/screens/preference_checks.h"
#include "game/screens/screen_common.h"
#include "game/screens/status_panel.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/preferences.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"

EventTicker gEventTicker;

namespace {

// The rows are drawn in the kit's small font on black; a row of no side in
// near-white (the side colours are all light).
constexpr int kTickerFont = 3;
constexpr int kTickerBackground = 10;
constexpr int kNoSideColour = 15;
// The emblems lie in a run ordered by side: side 2 uses frame 107.
constexpr int kEmblemFrame = 105;  // + side
constexpr int kTextIndent = 16;
// The 16 pixels of indent plus 2 left free at the right: a list 200 wide gives its text 182
// pixels, from 16 to 198. Wrapping and drawing must both use this room.
constexpr int kTextRoomLess = 18;

// Check boxes of popup 118.
constexpr PreferenceCheck kTickerChecks[] = {
    {3, &Preferences::tickerAllSides},
    {4, &Preferences::tickerUnexplored},
};

bool tickerValidSide(int side) { return side >= 0 && side < kSides; }

bool tickerOnMainScreen() { return topScreenNumber() == kMainScreenNumber; }

// Whether the viewing side has explored the square. An event without a
// square has nothing to hide.
bool tickerSquareKnown(int x, int y) {
    if (x < 0 || y < 0) return true;
    // A square off the map has no cell and counts as unexplored.
    const MapCell* cell = mapCellAt(x, y);
    return cell && cell->exploredBy(g.viewingSide);
}

std::string tickerSideName(int side) { return tickerValidSide(side) ? rec::nameOf(g.Side[side].name) : std::string(); }
// The index must lie below both the game's count and the array's size. Anything else gives an
// empty name, which kind 3 relies on to tell a quest taken outside a city.
std::string tickerCityName(int city) {
    return city >= 0 && city < g.nCity && city < kCities ? rec::nameOf(g.City[city].name) : std::string();
}
std::string tickerSiteName(int site) {
    return site >= 0 && site < g.nSite && site < kSites ? rec::nameOf(g.Site[site].name) : std::string();
}
std::string tickerItemName(int item) {
    return item >= 0 && item < g.nItem && item < kItems ? rec::nameOf(g.Item[item].name) : std::string();
}
std::string tickerAreaName(int area) {
    AreaRecord a;
    readAreaRecord(area, a);
    return a.name;
}

const char* kitText(int id, int variant) { return xTextTable.xGetText(id, variant); }

// Texts with a form for one and a form for more.
bool singleForm(int value) { return value == 1; }

}  // namespace

// What the value means depends on the kind: an area for 1, a city for 2, an item for 9, a side for
// 11 to 13. Names are looked up at each call, so a row shows the record's present name, not the
// one it had when the event came in.
std::string eventMessageText(const EventRow& r) {
    const std::string t = r.text;
    // Kinds 1 and 2 choose their form by this: variant 1 joins the text and the place, variant 0
    // names the place alone.
    const bool withText = !t.empty();
    const int v = r.value;
    const std::string own = tickerSideName(r.side);
    switch (r.kind) {
    case 1:
        return withText ? formatTextFields(kitText(298, 1), {t, tickerAreaName(v)}) : formatTextName(kitText(298, 0), tickerAreaName(v).c_str());
    case 2:
        return withText ? formatTextFields(kitText(299, 1), {t, tickerCityName(v)}) : formatTextName(kitText(299, 0), tickerCityName(v).c_str());
    case 3: {
        // A quest taken outside a city: the text's second form.
        const std::string city = tickerCityName(v);
        return city.empty() ? formatTextName(kitText(300, 1), t.c_str()) : formatTextFields(kitText(300, 0), {t, city});
    }
    case 4: return formatTextName(kitText(301, 0), t.c_str());
    // Variant 0 is the form for exactly one: a value of 1 takes it, while 0 and 5 take variant 1.
    case 5: return formatTextFields(kitText(302, singleForm(v) ? 0 : 1), {t, v});
    case 6: return formatTextFields(kitText(303, 0), {t, formatGold(v)});
    case 7: return formatTextName(kitText(304, 0), t.c_str());
    case 8: return formatTextFields(kitText(305, singleForm(v) ? 0 : 1), {t, v});
    case 9: return formatTextFields(kitText(306, 0), {t, tickerItemName(v)});
    // The value counts from 0 and is shown counting from 1: a stored 0 reads as 1.
    case 10: return formatTextFields(kitText(307, 0), {t, v + 1});
    case 11:
    case 12:
    // The three kinds use consecutive text ids: kind 12 gives 308 + 12 - 11 = 309.
    case 13: return formatTextName(kitText(308 + r.kind - 11, 0), tickerSideName(v).c_str());
    case 14: {
        // The city is found from the event's square, not from the value; with no city there, the
        // form without a city name is used.
        const int city = findCityAt(r.x, r.y);
        if (city >= 0 && city < g.nCity) return formatTextFields(kitText(311, 1), {t, tickerCityName(city)});
        return formatTextName(kitText(311, 0), t.c_str());
    }
    case 15: {
        // The variant is the value; one the table lacks reads as the first.
        const int variant = v >= 0 && v < xTextTable.xVariantCount(312) ? v : 0;
        return formatTextName(kitText(312, variant), t.c_str());
    }
    case 16: return formatTextName(kitText(314, 0), own.c_str());
    case 17: return formatTextFields(kitText(315, 0), {t, own});
    case 18: return formatTextName(kitText(316, 0), tickerSideName(v).c_str());
    case 19: return formatTextFields(kitText(317, 0), {tickerCityName(v), own});
    case 20: return formatTextFields(kitText(318, 0), {tickerSiteName(v), own});
    case 21: return formatTextFields(kitText(319, 0), {tickerCityName(v), own});
    case 22: return formatTextFields(kitText(320, 0), {tickerCityName(v), own});
    case 23: return formatTextName(kitText(321, 0), own.c_str());
    case 24: return formatTextName(kitText(313, 0), t.c_str());
    case 25: return formatTextNumber(kitText(322, singleForm(v) ? 0 : 1), v);
    case 26: return formatTextName(kitText(323, 0), t.c_str());
    case 27: return formatTextFields(kitText(324, 0), {tickerCityName(v), t});
    default: return t;
    }
}

std::vector<std::string> eventRowShownLines(const EventRow& row) {
    const EventTicker& t = gEventTicker;
    // At least one line even for a list without rows, and never more than the list holds: 2 rows
    // allow 2 lines, 6 rows allow 3. Because of this cap the newest event fits whenever the list
    // is active.
    const int most = std::max(1, std::min<int>(EventTicker::kMaxRowLines, t.rows));
    return xtextfit::wrapLines(eventMessageText(row), t.width - kTextRoomLess, most,
                               [](const char* text) { return xGetTextWidth(text, kTickerFont); });
}

// Walks back from the newest row, adding up lines until the next older row would not fit whole.
// With 6 lines free and rows needing 2, 1, 3 and 2 lines from the oldest on, it counts 2, 5, 6,
// then stops at 8 and returns row 1. An empty list gives 0.
int firstShownEventRow() {
    const EventTicker& t = gEventTicker;
    int lines = 0, first = t.inUse;
    while (first > 0) {
        const int more = int(eventRowShownLines(t.row[first - 1]).size());
        if (lines + more > t.rows) break;
        lines += more;
        --first;
    }
    return first;
}

void resetEventTicker() { gEventTicker = EventTicker{}; }

void layoutEventMessages(int x, int y, int width, int height) {
    EventTicker& t = gEventTicker;
    // Starting from a blank ticker means that placing the list again drops its events, and that
    // the early return below leaves it inactive.
    t = EventTicker{};
    t.x = int16_t(x);
    t.y = int16_t(y);
    t.width = int16_t(width);
    t.height = int16_t(height);
    // Only whole rows count: a height of 100 gives 6 rows and leaves 10 pixels over.
    int rows = height / EventTicker::kRowHeight;
    if (rows > EventTicker::kMaxRows) rows = EventTicker::kMaxRows;
    if (rows <= 0 || width <= 0) return;
    t.rows = int16_t(rows);
    t.active = true;
    clearEventMessages();
}

// Empties the rows but keeps the placement and the active flag, unlike resetEventTicker. Marking
// the list dirty lets the next redraw paint over the old lines.
void clearEventMessages() {
    EventTicker& t = gEventTicker;
    for (EventRow& r : t.row) r = EventRow{};
    t.inUse = 0;
    t.dirty = true;
}

// Left out: everything while the list is inactive; another side's event
// unless every side's are listed; an event on a square the viewer has not
// explored unless those are listed (an event without a square is kept);
// a change of relations a side reports towards itself.
void addEventMessage(int kind, int side, int value, const char* text, int x, int y) {
    EventTicker& t = gEventTicker;
    if (!t.active || t.rows <= 0) return;
    if (!gPreferences.tickerAllSides && side != g.viewingSide) return;
    if (!gPreferences.tickerUnexplored && !tickerSquareKnown(x, y)) return;
    if (kind >= 11 && kind <= 13 && side == value) return;
    // When full, the rows move up by one over the oldest: with 20 rows, 19 move and the new event
    // takes index 19. Rows therefore stay in order of arrival, which firstShownEventRow depends
    // on.
    if (t.inUse >= t.rows) {
        std::memmove(&t.row[0], &t.row[1], sizeof(EventRow) * size_t(t.rows - 1));
        t.inUse = int16_t(t.rows - 1);
    }
    EventRow& r = t.row[t.inUse++];
    r = EventRow{};
    r.used = 1;
    r.turn = int16_t(currentTurn());
    r.side = int16_t(tickerValidSide(side) ? side : -1);
    // One negative coordinate discards both, so a stored square is either complete or -1, -1.
    r.x = int16_t(x < 0 || y < 0 ? -1 : x);
    r.y = int16_t(x < 0 || y < 0 ? -1 : y);
    r.kind = int16_t(kind);
    r.value = int16_t(value);
    const char* from = text ? text : "";
    // At most 33 characters are read and copied, which leaves the last of the 34 bytes for the
    // terminating zero.
    const size_t n = strnlen(from, EventTicker::kTextLength);
    std::memcpy(r.text, from, n);
    r.text[n] = 0;
    t.dirty = true;
    xLog(0, "event list: kind %d of side %d\n", kind, side);
    // A computer side's turn shows its events as they come; battles and a
    // hero's fall wait for their own screens to be done.
    const int current = g.currentSide;
    // During a human side's turn the event only marks the list dirty and is painted by a later
    // redraw.
    const bool computer = tickerValidSide(current) && g.Side[current].control != kControlHuman;
    if (tickerOnMainScreen() && computer && kind != kEventBattleInTheOpen && kind != kEventCityTaken &&
        kind != kEventHeroFell)
        drawEventMessages();
}

void redrawEventMessages() {
    if (gEventTicker.dirty) drawEventMessages();
}

void drawEventMessages() {
    EventTicker& t = gEventTicker;
    if (!t.active || !tickerOnMainScreen()) return;
    // The newest rows whose lines fit, from the top; the lines below the
    // last are filled with the background.
    int line = 0;
    // Rows are drawn from the oldest that fits, so the newest ends up lowest. The line counter
    // runs on across rows because one row can take several lines.
    for (int i = firstShownEventRow(); i < t.inUse && i < t.rows; ++i) {
        const EventRow& r = t.row[i];
        if (!r.used) continue;
        int colour = kNoSideColour, second = 0;
        if (tickerValidSide(r.side)) {
            colour = g.Side[r.side].const238;
            second = g.Side[r.side].const240;
            // A side whose colour equals the background would be unreadable, so its text takes the
            // colour of a row without a side.
            if (colour == kTickerBackground) colour = kNoSideColour;
        }
        const std::vector<std::string> lines = eventRowShownLines(r);
        for (size_t j = 0; j < lines.size() && line < t.rows; ++j, ++line) {
            const int top = t.y + EventTicker::kRowHeight * line;
            xFillRect(t.x, top, t.width, EventTicker::kRowHeight, kTickerBackground);
            // Only a row's first line carries the emblem; wrapped lines keep the same indent
            // beneath it.
            if (j == 0 && tickerValidSide(r.side)) xDrawImageFrame(kEmblemFrame + r.side, t.x, top + 1);
            // The text at the line's top: the font's whole height, descenders
            // included, lies inside the line.
            xSetFont(kTickerFont, int16_t(colour), int16_t(second), 0, 0);
            xDrawTextInRoom(t.x + kTextIndent, top, t.width - kTextRoomLess, lines[j].c_str());
        }
    }
    for (; line < t.rows; ++line)
        xFillRect(t.x, t.y + EventTicker::kRowHeight * line, t.width, EventTicker::kRowHeight, kTickerBackground);
    t.dirty = false;
}

// The right and bottom edges are outside: x 100 with width 200 covers 100 to 299. The full height
// counts, including pixels left over below the last whole line.
bool isInEventMessageArea(int x, int y) {
    const EventTicker& t = gEventTicker;
    return t.active && x >= t.x && x < t.x + t.width && y >= t.y && y < t.y + t.height;
}

int findEventMessageAt(int x, int y) {
    const EventTicker& t = gEventTicker;
    if (!isInEventMessageArea(x, y)) return -1;
    const int line = (y - t.y) / EventTicker::kRowHeight;
    int first = 0;
    for (int i = firstShownEventRow(); i < t.inUse && i < t.rows; ++i) {
        if (!t.row[i].used) continue;
        const int lines = int(eventRowShownLines(t.row[i]).size());
        if (line < first + lines) return i;
        first += lines;
    }
    return -1;
}

void gotoEventMessage(int row) {
    const EventTicker& t = gEventTicker;
    if (!t.active || row < 0 || row >= t.inUse || !t.row[row].used) return;
    const EventRow& r = t.row[row];
    // Exploration is tested again here because a row may have been listed while events on
    // unexplored squares were allowed; such a row does not move the map.
    if (r.x < 0 || r.y < 0 || !mapCellAt(r.x, r.y) || !tickerSquareKnown(r.x, r.y)) return;
    mainMapView().centreOn(r.x, r.y);
    mainStrategicMap().draw(true, -1, -1);
}

int openMessageOptionsScreen(int x, int y) {
    // The 2 is the number of entries in kTickerChecks and must grow with it.
    return openPreferenceChecksPopup(kMessageOptionsLayout, kTickerChecks, 2, x, y);
}
