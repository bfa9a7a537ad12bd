// The event ticker: the main game screen's short list of game events, one
// row each (the side's emblem and the text built from the event's kind), in
// the lower right at 800 and 1024 wide. The rules add events through the
// presenter (`addEventMessage`); a double click on a row centres the map on
// its square, a right press in the list opens its options (popup 118).
//
// Contract: the list is inactive until the main screen places it
// (`layoutEventMessages`); at 640 wide it is never placed and takes no
// events. Rows fill from the top; when every row is used the oldest goes.
// A row's line too long for the list's width wraps between words onto the
// list's next lines (at most kMaxRowLines); the list shows the newest rows
// whose lines fit, oldest at the top. Drawing happens only while screen 10
// is on top; otherwise the list stays dirty and the main screen draws it
// when it is uncovered or on its tick.
// The list is not saved with the game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct EventRow {
    int16_t used;   // 1 when the row holds an event
    int16_t turn;   // the turn it came in
    int16_t side;   // -1 none
    int16_t x, y;   // the map square, -1 none
    int16_t kind;   // 1-27
    int16_t value;  // the kind's value: a city, item, area, side, count or amount
    char text[34];  // a free text of at most 33 characters
};
#pragma pack(pop)
static_assert(sizeof(EventRow) == 48);

struct EventTicker {
    static constexpr int kMaxRows = 20;
    static constexpr int kRowHeight = 15;
    static constexpr int kTextLength = 33;
    static constexpr int kMaxRowLines = 3;
    int16_t x = -1, y = -1, width = 0, height = 0;
    int16_t rows = 0;    // rows kept, and lines that fit the area
    int16_t inUse = 0;   // rows holding events, from the top
    bool active = false;
    bool dirty = false;
    EventRow row[kMaxRows] = {};
};
extern EventTicker gEventTicker;

// Kinds whose rows wait for the next tick even during a computer turn.
constexpr int kEventBattleInTheOpen = 1, kEventCityTaken = 2, kEventHeroFell = 15;

// Places the list: as many rows of 15 pixels as the height holds (at most
// 20), emptied. A height below one row leaves the list inactive.
void layoutEventMessages(int x, int y, int width, int height);
// Adds an event (see the .cpp for what is left out).
void addEventMessage(int kind, int side, int value, const char* text, int x, int y);
// Every row free, the list dirty.
void clearEventMessages();
// Draws the list when it is dirty; `drawEventMessages` draws it always
// (both only while screen 10 is on top).
void redrawEventMessages();
void drawEventMessages();
// The row in use shown under a screen point (on any of its lines), -1 none
// (or inactive).
int findEventMessageAt(int x, int y);
bool isInEventMessageArea(int x, int y);
// Centres the main map on the row's square when the viewer has explored it.
void gotoEventMessage(int row);
// The line a row shows, built from its kind's text.
std::string eventMessageText(const EventRow& row);
// The row's text as the list shows it: wrapped between words onto the
// lines the list's width needs, at most kMaxRowLines (fewer when the list
// has fewer lines), the last shortened with "..." after a whole word when
// it needs more.
std::vector<std::string> eventRowShownLines(const EventRow& row);
// The oldest row the list shows: the rows from it to the newest have lines
// that all fit the list.
int firstShownEventRow();

// The ticker's options (popup 118) centred on the point (negative: where
// the layout puts it): which events the list takes. 0, or the screen
// stack's status.
inline constexpr int kMessageOptionsLayout = 118;
int openMessageOptionsScreen(int x, int y);

// Inactive and empty again (a new run, tests).
void resetEventTicker();
