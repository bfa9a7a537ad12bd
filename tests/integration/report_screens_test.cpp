// The reports on the kit: the two graph painters drawn into a bitmap of
// their own (labels, bars, lines, the marker and what a marker repaint
// touches), the turn sliders, a damaged history, the reports and hero
// menus, and each report opened with its controls' states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/gfx/display.h"
#include "engine/gfx/font_list.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/picture.h"
#include "engine/core/control_records.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_image.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/rules/battle.h"
#include "game/screens/boxes.h"
#include "game/screens/frame_canvas.h"
#include "game/screens/history_graphs.h"
#include "game/screens/reports.h"
#include "game/screens/reports_menu.h"
#include "game/screens/screen_common.h"
#include "game/screens/spell_screens.h"
#include "game/screens/status_panel.h"
#include "game/state/game_record.h"
#include "game/state/history.h"
#include "game/state/history_walk.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

constexpr int kPaper = 39;  // a run-time bitmap of 864 x 816, blank

// Passes every call on to the engine's canvas and keeps the texts and the
// copies.
class Tracing final : public FrameCanvas {
public:
    explicit Tracing(FrameCanvas& engine) : engine_(engine) { setFrameCanvas(this); }
    ~Tracing() override { setFrameCanvas(nullptr); }
    struct Copy {
        int bitmap, sx, sy, w, h, x, y;
    };
    struct Placed {
        std::string text;
        int x, y, w, h, colour;
    };
    std::vector<std::string> texts;
    std::vector<Placed> placed;  // each text's box as drawn
    std::vector<Copy> copies;
    void text(int x, int y, const char* t, int font, int c, int c2, int c3, int style, bool centred) override {
        texts.push_back(t);
        const int w = engine_.textWidth(t, font);
        placed.push_back({t, centred ? x - w / 2 : x, y, w, int(xGetTextHeight(t, font)), c});
        engine_.text(x, y, t, font, c, c2, c3, style, centred);
    }
    void copy(int bitmap, int sx, int sy, int w, int h, int x, int y) override {
        copies.push_back({bitmap, sx, sy, w, h, x, y});
        engine_.copy(bitmap, sx, sy, w, h, x, y);
    }
    int textWidth(const char* t, int font) override { return engine_.textWidth(t, font); }
    // The width of side s's bar: the bar pieces of bitmap 7 for that side.
    int barOf(int s) const {
        int w = 0;
        for (const Copy& c : copies)
            if (c.bitmap == 7 && c.sx == 45 + 53 * (s % 3) && c.sy == 1 + 37 * (s / 3)) w += c.w;
        return w;
    }

private:
    FrameCanvas& engine_;
};

class Reports : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        std::filesystem::create_directories("DATA");
        ASSERT_EQ(openMainMenuScreen(), 0);
        for (int s = 0; s < 8; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            std::snprintf(g.Side[s].name, sizeof g.Side[s].name, "Realm %d", s);
        }
        for (SideRecord& s : g.Side) s.capital = s.homeCity = -1;
        g.nCity = 3;
        for (int c = 0; c < 3; ++c) {
            g.City[c].status = 1;
            g.City[c].owner = uint8_t(c == 0 ? 0 : 1);
            std::snprintf(g.City[c].name, sizeof g.City[c].name, "Town %d", c);
        }
        g.currentSide = 0;
        paper = xBmapList.xFind(kPaper);
        ASSERT_NE(paper, nullptr);
        ASSERT_EQ(paper->xLoad(), 0);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // Turns 1..played-1 written to the history, turn `played` running.
    void playTurns(int played) {
        for (int t = 1; t < played; ++t) {
            setCurrentTurn(t);
            g.Side[0].gold = 100 * t;
            ASSERT_TRUE(appendHistoryRecord());
        }
        setCurrentTurn(played);
    }
    uint8_t at(int x, int y) const { return paper->surface[size_t(y) * size_t(paper->pitch) + size_t(x)]; }
    static void send(int32_t type, int32_t id, int32_t localX = 0) {
        xcEvent ev;
        ev.xSet(type, id, 0, 0, 0, localX, 0);
        xScreenStack.xDispatchEvent(&ev);
    }
    static int16_t stateOf(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }
    static std::string textOf(int32_t id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? l->text : "<no label>";
    }
    xcBmap* paper = nullptr;
};

bool has(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& t : v)
        if (t == s) return true;
    return false;
}

TEST_F(Reports, TheBarGraphScalesToTheLargestValueMadeEven) {
    struct Case {
        const char* what;
        int32_t values[8];
        const char* half;
        const char* top;
        int bars[8];
    } const cases[] = {
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0}, "1", "2", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"7 shown as 8", {7, 0, 0, 0, 0, 0, 0, 0}, "4", "8", {217, 0, 0, 0, 0, 0, 0, 0}},
        {"eight mixed", {3, -5, 7, 1, 2, 4, 6, 8}, "4", "8", {93, 0, 217, 31, 62, 124, 186, 248}},
    };
    for (const Case& c : cases) {
        Tracing trace(frameCanvas(kPaper));
        drawSideBarGraph(kPaper, 10, 10, c.values);
        EXPECT_TRUE(has(trace.texts, "0")) << c.what;
        EXPECT_TRUE(has(trace.texts, c.half)) << c.what;
        EXPECT_TRUE(has(trace.texts, c.top)) << c.what;
        for (int s = 0; s < 8; ++s) EXPECT_EQ(trace.barOf(s), c.bars[s]) << c.what << ", side " << s;
    }
    // The last bar drawn is made of side 7's piece of the side sheet.
    xcBmap* sides = xBmapList.xFind(7);
    ASSERT_NE(sides, nullptr);
    ASSERT_EQ(sides->xLoad(), 0);
    const uint8_t piece = sides->surface[size_t(1 + 37 * 2 + 3) * size_t(sides->pitch) + size_t(45 + 53 + 3)];
    EXPECT_EQ(at(10 + 22 + 3, 10 + 13 + 29 * 7 + 3), piece);
    EXPECT_NE(piece, kColourKey) << "the bar piece is solid";
}

// Each side's count stands on the panel in a colour that reads on it, inside
// the panel and clear of every bar: beside a short bar, above the end of one
// that reaches the panel's edge.
TEST_F(Reports, EachBarsCountReadsClearOfTheBars) {
    struct Case {
        const char* what;
        int32_t values[8];
    } const cases[] = {
        {"one long bar", {40, 3, 0, 0, 0, 0, 0, 0}},
        {"every bar long", {9999, 9999, 9998, 9997, 9996, 9995, 9994, 9999}},
        {"the top bar longest", {88888, 1, 2, 3, 4, 5, 6, 7}},
        {"the bottom bar longest", {1, 2, 3, 4, 5, 6, 7, 120}},
    };
    constexpr int kX = 10, kY = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tracing trace(frameCanvas(kPaper));
        drawSideBarGraph(kPaper, kX, kY, c.values);
        struct Box {
            int x, y, w, h;
        };
        std::vector<Box> bars;
        for (int s = 0; s < 8; ++s) bars.push_back({kX + 22, kY + 13 + 29 * s, trace.barOf(s), 8});
        for (int s = 0; s < 8; ++s) {
            const std::string count = std::to_string(c.values[s]);
            const Tracing::Placed* p = nullptr;
            // The counts come after the axis labels, one a side in order.
            int seen = 0;
            for (const Tracing::Placed& t : trace.placed)
                if (t.y > kY + 13 + 29 * s - 20 && t.y < kY + 13 + 29 * s + 20 && t.x > kX + 20 && t.text == count &&
                    seen++ == 0)
                    p = &t;
            ASSERT_NE(p, nullptr) << "side " << s << "'s count " << count;
            EXPECT_NE(p->colour, 10) << "black on the dark panel";
            EXPECT_NE(p->colour, 14) << "the panel's own colour";
            EXPECT_GE(p->x, kX);
            EXPECT_GE(p->y, kY);
            EXPECT_LE(p->x + p->w, kX + kGraphPanelWidth);
            for (const Box& b : bars) {
                const bool apart = p->x + p->w <= b.x || b.x + b.w <= p->x || p->y + p->h <= b.y || b.y + b.h <= p->y;
                EXPECT_TRUE(apart) << "side " << s << "'s count " << count << " at " << p->x << "," << p->y << " "
                                   << p->w << "x" << p->h << " on the bar at y " << b.y;
            }
        }
    }
}

TEST_F(Reports, TheLineGraphJoinsEachSidesTurnsAndMarksTheShownTurn) {
    // Ten turns: side s holds s x turn.
    std::vector<int32_t> grid(10 * 8);
    for (int t = 0; t < 10; ++t)
        for (int s = 0; s < 8; ++s) grid[size_t(t) * 8 + size_t(s)] = s * (t + 1);
    Tracing trace(frameCanvas(kPaper));
    drawTurnHistoryGraph(kPaper, 10, 10, grid.data(), 10, false, 4);
    EXPECT_TRUE(has(trace.texts, "70")) << "the largest value, 7 x 10, already even";
    EXPECT_TRUE(has(trace.texts, "35"));
    EXPECT_TRUE(has(trace.texts, "10")) << "the turn count";
    // Each side's first and last points lie on its line.
    for (int s = 1; s < 8; ++s) {
        EXPECT_EQ(at(10 + 40, 10 + 239 - s * 230 / 70), historySideColour(s)) << s;
        EXPECT_EQ(at(10 + 265, 10 + 239 - 10 * s * 230 / 70), historySideColour(s)) << s;
    }
    // The marker of turn 4 from bitmap 121.
    int markers = 0;
    for (const Tracing::Copy& c : trace.copies)
        if (c.bitmap == 121 && c.sx == 128 && c.sy == 96 && c.x == 10 + 3 * 225 / 9 + 28 && c.y == 10 + 244) ++markers;
    EXPECT_EQ(markers, 1);

    // A marker repaint for turn 8 touches only the strip under the plot.
    std::vector<uint8_t> before(size_t(paper->pitch) * 300);
    std::memcpy(before.data(), paper->surface, before.size());
    drawTurnHistoryGraph(kPaper, 10, 10, grid.data(), 10, true, 8);
    int changed = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            if (before[size_t(y) * size_t(paper->pitch) + size_t(x)] != at(x, y)) {
                ++changed;
                EXPECT_TRUE(y >= 10 + 244 && y < 10 + 260) << x << ", " << y;
            }
    EXPECT_GT(changed, 0);
}

// The painters' pictures, as palette indices, against
// tests/integration/golden/report_*.bmp; THN3_UPDATE_GOLDEN=1 writes them
// anew after a deliberate change, and a mismatch leaves the drawn picture
// in /tmp/thn3-golden/.
TEST_F(Reports, ThePaintersMatchTheirGoldenPictures) {
    constexpr int kW = 280, kH = 262;
    const char* src = std::getenv("THN3_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const char* u = std::getenv("THN3_UPDATE_GOLDEN");
    const bool update = u && *u == '1';
    auto check = [&](const std::string& name) {
        SCOPED_TRACE(name);
        const std::string golden = std::string(src) + "/tests/integration/golden/report_" + name + ".bmp";
        xRect r{0, 0, kW, kH};
        if (update) {
            ASSERT_TRUE(paper->xSaveBmp(golden.c_str(), &r));
            return;
        }
        std::string bytes = testenv::readFile(golden);
        xPicture want;
        ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), want), 0)
            << "no golden picture at " << golden << " (THN3_UPDATE_GOLDEN=1 writes it)";
        ASSERT_EQ(want.width, kW);
        ASSERT_EQ(want.height, kH);
        size_t differ = 0, first = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (at(x, y) != want.pixels[size_t(y) * kW + size_t(x)] && differ++ == 0) first = size_t(y) * kW + size_t(x);
        if (differ) {
            std::filesystem::create_directories("/tmp/thn3-golden");
            const std::string actual = "/tmp/thn3-golden/report_" + name + ".actual.bmp";
            paper->xSaveBmp(actual.c_str(), &r);
            ADD_FAILURE() << differ << " pixels differ from " << golden << ", the first at (" << first % kW << ", "
                          << first / kW << "); drawn: " << actual;
        }
    };
    struct Bars {
        const char* name;
        int32_t values[8];
    } const bars[] = {
        {"bars_zero", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"bars_seven", {7, 0, 0, 0, 0, 0, 0, 0}},
        {"bars_mixed", {3, -5, 7, 1, 2, 4, 6, 8}},
    };
    g.Side[6].playing = 0;  // present but out: no row
    for (const Bars& b : bars) {
        drawSideBarGraph(kPaper, 0, 0, b.values);
        check(b.name);
    }
    std::vector<int32_t> grid(10 * 8);
    for (int t = 0; t < 10; ++t)
        for (int s = 0; s < 8; ++s) grid[size_t(t) * 8 + size_t(s)] = (s + 1) * (t + 1) % 23;
    drawTurnHistoryGraph(kPaper, 0, 0, grid.data(), 10, false, 4);
    check("lines");
    drawTurnHistoryGraph(kPaper, 0, 0, grid.data(), 10, true, 8);
    check("lines_marker");
    if (update) GTEST_SKIP() << "wrote the golden pictures";
}

TEST_F(Reports, OnTurnOneTheLineGraphDrawsOnlyItsPanel) {
    int32_t grid[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    Tracing trace(frameCanvas(kPaper));
    drawTurnHistoryGraph(kPaper, 0, 0, grid, 1, false, 1);
    EXPECT_TRUE(trace.texts.empty());
    EXPECT_TRUE(trace.copies.empty());
}

TEST_F(Reports, TheSlidersPickTheTurnUnderThePointer) {
    struct Case {
        int turns, localX, width, turn;
    } const cases[] = {
        {10, 0, 235, 1},  {10, 117, 235, 5}, {10, 234, 235, 10}, {10, 400, 235, 10}, {10, -3, 235, 1},
        {3, 169, 255, 2}, {3, 170, 255, 3},  {1, 200, 235, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(historySliderTurn(c.turns, c.localX, c.width), c.turn) << c.turns << " turns at " << c.localX;
}

// ---- A damaged history --------------------------------------------------------

std::vector<uint8_t> part(int declaredSize, int count, int records) {
    std::vector<uint8_t> b;
    tavr::ByteWriter w(b);
    w.u16(uint16_t(declaredSize));
    w.u16(uint16_t(count));
    w.u16(0);
    for (int i = 0; i < records; ++i) {
        BestEventRecord e{};
        e.value = 2;
        e.second = int16_t(i);
        w.record(e);
    }
    return b;
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> b;
    for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

TEST_F(Reports, TheWalkStopsAtTheFirstUnsoundPart) {
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        size_t turns;
    } const cases[] = {
        {"sound", joined({part(34, 1, 1), part(6, 0, 0), part(62, 2, 2)}), 3},
        {"a part of size 0", joined({part(34, 1, 1), part(0, 0, 0), part(34, 1, 1)}), 1},
        {"a count past the end", joined({part(34, 1, 1), part(6 + 28 * 40, 40, 1)}), 1},
        {"a size that disagrees with the count", joined({part(62, 1, 2)}), 0},
        {"a head cut short", {6, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(walkHistoryEvents(c.block).size(), c.turns) << c.what;
    EXPECT_EQ(walkHistoryEvents(joined({part(34, 1, 1), part(34, 1, 1)}), 1).size(), 1u) << "at most the turns asked";
}

TEST_F(Reports, AnEventNamingACityItemOrSideOutsideTheGameShowsNoLine) {
    BestEventRecord e{};
    e.side = 1;
    e.value = 2;
    e.second = 200;
    EXPECT_EQ(historyEventLine(e), "");
    e.second = 1;
    EXPECT_NE(historyEventLine(e).find("Town 1"), std::string::npos) << historyEventLine(e);
    e.value = 9;
    e.second = 39;
    g.nItem = 3;
    EXPECT_EQ(historyEventLine(e), "");
    e.value = 11;
    e.second = 9;
    EXPECT_EQ(historyEventLine(e), "") << "no side 9";
}

TEST_F(Reports, WithoutAHistoryFileNeitherHistoryScreenOpens) {
    setCurrentTurn(3);
    std::filesystem::remove(kHistoryFile);
    EXPECT_NE(openTurnHistoryScreen(), 0);
    EXPECT_NE(openEventHistoryScreen(), 0);
    EXPECT_FALSE(historyMapState().history);
}

TEST_F(Reports, AHistoryShorterThanTheGameShowsWhatItHolds) {
    playTurns(3);
    setCurrentTurn(6);  // three turns the file does not hold
    ASSERT_EQ(openTurnHistoryScreen(), 0);
    EXPECT_EQ(historyScreenTurn(), 6);
    send(xEV_HOT_PRESSED, 7, 0);
    EXPECT_EQ(historyScreenTurn(), 1);
    send(xEV_HOT_MOVED, 7, 254);
    EXPECT_EQ(historyScreenTurn(), 6);
    testenv::keepScreenshot("reports_turn_history_short");

    // The running turn's events come last in the block, yet show as turn 6.
    BestEventRecord taken{};
    taken.value = 2;
    taken.side = 1;
    taken.second = 2;
    gBestEvents[1][0] = taken;
    Tracing trace(frameCanvas(kPaper));
    drawTurnHistoryEvents(kPaper, 0, 0, readHistoryEvents(), 6, 6);
    bool named = false;
    for (const std::string& t : trace.texts) named = named || t.find("Town 2") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(Reports, ATurnOfFourteenEventsShowsTheFirstEleven) {
    std::vector<uint8_t> block;
    tavr::ByteWriter w(block);
    for (int row = 0; row < 2; ++row) {
        w.u16(uint16_t(6 + 28 * 14));
        w.u16(14);
        w.u16(uint16_t(row));
        for (int i = 0; i < 14; ++i) {
            BestEventRecord e{};
            e.side = int16_t(i % 8);
            e.x = e.y = -1;
            w.record(e);  // kind 0: a quiet turn
        }
    }
    Tracing trace(frameCanvas(kPaper));
    drawTurnHistoryEvents(kPaper, 0, 0, block, 2, 2);
    int lines = 0;
    for (const std::string& t : trace.texts) lines += t == "A quiet turn." ? 1 : 0;
    EXPECT_EQ(lines, 11);
}

// ---- The screens ----------------------------------------------------------------

TEST_F(Reports, TheCityHistoryShowsBarsThenLinesAndHandsTheMapItsOwners) {
    playTurns(1);
    ASSERT_EQ(openCityHistoryScreen(), 0);
    EXPECT_EQ(topScreenNumber(), kCityHistoryScreen);
    EXPECT_EQ(stateOf(5), 2) << "turn 1: no history";
    xScreenStack.xClosePopup();

    playTurns(10);
    ASSERT_EQ(openCityHistoryScreen(), 0);
    EXPECT_EQ(stateOf(5), 0);
    EXPECT_EQ(stateOf(9), 2) << "the slider waits for the history view";
    EXPECT_EQ(textOf(8), "You hold 1 city.");
    testenv::keepScreenshot("reports_city_history_now");
    send(xEV_RADIO_CHOSEN, 5);
    EXPECT_TRUE(historyMapState().history);
    EXPECT_EQ(historyMapState().turns, 10);
    send(xEV_HOT_PRESSED, 9, 117);
    EXPECT_EQ(historyScreenTurn(), 5);
    EXPECT_EQ(textOf(8), "In turn 5 you held 1 city.");
    testenv::keepScreenshot("reports_city_history_lines");
    send(xEV_ACTIVATED, 2);
    EXPECT_FALSE(historyMapState().history) << "taken back as it closed";
    EXPECT_EQ(historyMapState().owners, nullptr);
}

TEST_F(Reports, ACityTakenUnderTheMenuShowsWhenTheMenuCloses) {
    playTurns(3);
    ASSERT_EQ(openCityHistoryScreen(), 0);
    ASSERT_EQ(openReportsMenuScreen(-1, -1, false), 0);
    g.City[2].owner = 0;
    runCityChangeHooks(2);
    xCloseTopPopup();
    EXPECT_EQ(topScreenNumber(), kCityHistoryScreen);
    EXPECT_EQ(textOf(8), "You hold 2 cities.");
}

TEST_F(Reports, TheGoldHistoryNamesTheTreasuryNowAndThen) {
    playTurns(4);
    g.Side[0].gold = 777;
    ASSERT_EQ(openGoldHistoryScreen(), 0);
    EXPECT_NE(textOf(7).find("777"), std::string::npos) << textOf(7);
    testenv::keepScreenshot("reports_gold_history_now");
    send(xEV_RADIO_CHOSEN, 6);
    send(xEV_HOT_MOVED, 9, 100);
    EXPECT_EQ(historyScreenTurn(), 2);
    EXPECT_NE(textOf(7).find("200"), std::string::npos) << textOf(7);
    testenv::keepScreenshot("reports_gold_history_lines");
}

TEST_F(Reports, MenusOfferTheirEntriesByWhatTheGameAllows) {
    setCurrentTurn(1);
    g.Options.byte[7] = 0;
    ReportsMenuStates s = getReportsMenuStates();
    const bool turnOne[12] = {true, true, false, false, true, true, false, true, false, false, false, true};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s[i], turnOne[i]) << i;
    setCurrentTurn(2);
    g.Options.byte[7] = 0x88;
    g.nRuin = 1;
    g.nSite = 2;
    s = getReportsMenuStates();
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(s[i]) << i;

    // With every report allowed, the entries are usable.
    ASSERT_EQ(openReportsMenuScreen(100, 100, true), 0);
    EXPECT_EQ(stateOf(12), 0);
    EXPECT_EQ(stateOf(24), 0);
    EXPECT_EQ(stateOf(17), 0) << "the mana report";
    testenv::keepScreenshot("reports_menu");
    xCloseTopPopup();
    ASSERT_EQ(openHeroMenuScreen(100, 100), 0);
    EXPECT_EQ(stateOf(13), 0) << "the chronicle";
    testenv::keepScreenshot("reports_hero_menu");
}

TEST_F(Reports, AReportChosenFromTheMenuOfAReportTakesItsPlace) {
    playTurns(3);
    ASSERT_EQ(openGoldHistoryScreen(), 0);
    const int depth = xScreenStack.depth;
    ASSERT_EQ(openReportsMenuScreen(-1, -1, false), 0);
    runReportsMenuEntry(16);
    EXPECT_EQ(xScreenStack.depth, depth) << "the menu and the gold history gave way to the record";
    EXPECT_EQ(topScreenNumber(), kSideTallyLayout);

    // With a notice between the record and the menu, only the menu closes.
    ASSERT_EQ(openReportsMenuScreen(-1, -1, false), 0);
    ASSERT_EQ(openMessageBoxScreen("Title", "Between"), 0);
    const int withNotice = xScreenStack.depth;
    xScreenStack.xClosePopup();  // the notice
    xCloseTopPopup();            // the menu
    EXPECT_EQ(topScreenNumber(), kSideTallyLayout);
    ASSERT_EQ(openMessageBoxScreen("Title", "Between"), 0);
    ASSERT_EQ(openReportsMenuScreen(-1, -1, false), 0);
    runReportsMenuEntry(12);
    EXPECT_EQ(xScreenStack.depth, withNotice) << "the notice stays; the armies report opened over it";
    EXPECT_EQ(topScreenNumber(), kArmiesReportLayout);
}

TEST_F(Reports, TheMenuIgnoresTheOpeningReleaseAndAnUnavailableEntryOnlyCloses) {
    const int depth = xScreenStack.depth;
    ASSERT_EQ(openReportsMenuScreen(-1, -1, true), 0);
    xcEvent up;
    up.xSet(xEV_LEFT_OUTSIDE, 0, 5, 5, 0, 0, 0);
    xScreenStack.xDispatchEvent(&up);
    EXPECT_EQ(xScreenStack.depth, depth + 1) << "the release that opened it";
    runReportsMenuEntry(17);
    EXPECT_EQ(xScreenStack.depth, depth) << "closed, nothing opened";
}

TEST_F(Reports, TheRecordShowsTheViewingSidesCountsAgainstTheChosenSide) {
    // Side 2 (attacker) beat side 5: two armies and a hero of side 5 fell.
    g.currentSide = 2;
    for (int i = 0; i < 2; ++i) {
        addSideTally(2, 0, 5);
        addSideTally(5, 0, 5);
    }
    addSideTally(2, 1, 5);
    addSideTally(5, 1, 5);
    addSideTally(2, 4, 5);
    addSideTally(2, 4, 2);
    addSideTally(5, 5, 2);
    addSideTally(5, 5, 5);
    addSideTally(2, 0, 8);  // a neutral army
    EXPECT_EQ(g.SideTally[2][0][5], 2);
    EXPECT_EQ(g.SideTally[2][2][5], 1) << "heroes are stored in plane 2";
    EXPECT_EQ(g.SideTally[5][5][5], 1);
    EXPECT_EQ(g.SideTally[2][0][8], 1) << "the neutral side counted";

    ASSERT_EQ(openSideTallyScreen(), 0);
    EXPECT_EQ(sideTallyChosen(), 2);
    EXPECT_EQ(stateOf(19 + 2), 2) << "the chosen side";
    // The heading's bar (2, 2)-(477, 29) as first drawn.
    auto headingBar = [] {
        std::vector<uint8_t> out;
        const uint8_t* px = xDisplay.xPixels();
        for (int y = 2; y <= 29; ++y)
            for (int x = 2; x <= 477; ++x)
                out.push_back(px[size_t(xScreenStack.originY + y) * size_t(xDisplay.pitch) +
                                 size_t(xScreenStack.originX + x)]);
        return out;
    };
    const std::vector<uint8_t> firstHeading = headingBar();
    EXPECT_EQ(textOf(31), "Battles won: 1, lost: 0");
    send(xEV_ACTIVATED, 19 + 5);
    EXPECT_EQ(sideTallyChosen(), 5);
    EXPECT_EQ(textOf(27), "Their armies you slew: 2");
    EXPECT_EQ(textOf(29), "Their heroes you slew: 1");
    testenv::keepScreenshot("reports_record");
    send(xEV_ACTIVATED, 19 + 8);
    EXPECT_EQ(sideTallyChosen(), 5) << "the neutral side is never a choice";
    // Back to the first side: the heading's bar is as it was drawn at first,
    // with no trace of the heading between.
    send(xEV_ACTIVATED, 19 + 2);
    xScreenStack.xRedrawDirty();
    EXPECT_TRUE(headingBar() == firstHeading);
}

TEST_F(Reports, TheArmiesReportCountsArmiesInTheFieldOnly) {
    auto army = [](int slot, int side, int x, int y) {
        ArmyRecord& a = g.Army[slot];
        a.setInUse(true);
        a.setOwner(side);
        a.x = int16_t(x);
        a.y = int16_t(y);
    };
    g.nArmy = 6;
    army(1, 0, 3, 3);
    army(2, 0, -1, -1);  // inside a city
    army(3, 1, 4, 4);
    army(4, 8, 5, 5);  // neutral
    army(5, 1, 6, 6);
    int32_t counts[8];
    countArmiesOnMap(counts);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 2);
    ASSERT_EQ(openArmiesReportScreen(), 0);
    EXPECT_EQ(textOf(2), "1 army of yours stands in the field.");
    testenv::keepScreenshot("reports_armies");
}

TEST_F(Reports, TheChronicleListsRecordedAndArrivedHeroesAndPagesRound) {
    auto hired = [](const char* name, int key) {
        BestEventRecord e{};
        e.value = 14;
        e.side = 0;
        e.x = e.y = -1;
        e.extra = int16_t(key);
        tavr::copyField(e.text, sizeof e.text, name);
        return e;
    };
    std::vector<uint8_t> block;
    tavr::ByteWriter w(block);
    w.u16(uint16_t(6 + 28 * 2));
    w.u16(2);
    w.u16(0);
    w.record(hired("Ayla", 7));
    w.record(hired("AYLA", 9));
    setCurrentTurn(2);
    StartingHero& first = g.startingHero[0][0];
    first.inUse = 1;
    tavr::copyField(first.name, sizeof first.name, "Ayla");
    first.identity = 7;
    const std::vector<ChronicleEntry> entries = chronicleEntries(0, block);
    ASSERT_EQ(entries.size(), 3u) << "recorded and arrived count twice; the other key apart";
    EXPECT_EQ(entries[2].key, 9);

    playTurns(2);
    ASSERT_EQ(openEventHistoryScreen(), 0);
    EXPECT_EQ(chronicleCount(), 1);
    EXPECT_EQ(stateOf(6), 2) << "one entry: no paging";
    EXPECT_EQ(textOf(4), "Ayla");
    testenv::keepScreenshot("reports_chronicle");
    xScreenStack.xClosePopup();
    EXPECT_FALSE(historyMapState().history);

    g.startingHero[0][1] = g.startingHero[0][0];
    tavr::copyField(g.startingHero[0][1].name, sizeof g.startingHero[0][1].name, "Brand");
    ASSERT_EQ(openEventHistoryScreen(), 0);
    EXPECT_EQ(chronicleCount(), 2);
    send(xEV_ACTIVATED, 6);
    EXPECT_EQ(chronicleChosen(), 1) << "previous from the first goes to the last";
    send(xEV_ACTIVATED, 7);
    EXPECT_EQ(chronicleChosen(), 0) << "next from the last wraps";
}

// ---- Room for the texts ----------------------------------------------------------

// Every report line formatted with the largest numbers and names the game
// holds stays whole (a label keeps 63 characters) and, drawn, lies inside
// its popup and clear of every other control there (the report map with
// its frame, 208 x 274).
TEST_F(Reports, EveryReportLineFitsWithTheLargestNumbers) {
    playTurns(2);
    std::snprintf(g.goldPrefix, sizeof g.goldPrefix, "Gold ");
    std::snprintf(g.goldSuffix, sizeof g.goldSuffix, " crowns");
    const std::string realm = "The Kingdom of the Silver Coast";  // 31 characters
    const std::string hero = "Aldebrand Mornay";                 // 16
    const long big = 32767, turn = 9999, armies = 999, cities = 80, gold = 32000;
    auto text = [](int id, int variant) { return std::string(xTextTable.xGetText(id, variant)); };
    auto numbered = [&](int id, std::initializer_list<TextField> fields) {
        std::vector<std::string> out;
        for (int v = 0; v < xTextTable.xVariantCount(id); ++v) out.push_back(formatTextFields(text(id, v).c_str(), fields));
        return out;
    };
    std::vector<std::string> record, battles;
    for (int v = 0; v < 4; ++v)
        battles.push_back(formatTextNumber(text(202, v).c_str(), big) + formatTextNumber(text(203, v).c_str(), big));
    for (int i = 0; i < kSides; ++i) {
        gTally.draining[i] = gTally.drained[i] = 1;
        gTally.drainValue[i] = gTally.drainedTotal[i] = int16_t(big);
        g.Side[i].manaBase = int16_t(big);
    }
    const std::string goldText = formatGold(gold);
    struct Case {
        const char* report;
        uint16_t (*open)();
        int32_t label;
        std::vector<std::string> lines;
    } const cases[] = {
        {"armies", openArmiesReportScreen, 2, numbered(162, {armies})},
        {"city history", openCityHistoryScreen, 8, numbered(160, {cities})},
        {"city history", openCityHistoryScreen, 8, numbered(161, {turn, cities})},
        {"gold history", openGoldHistoryScreen, 7, numbered(156, {goldText})},
        {"gold history", openGoldHistoryScreen, 7, numbered(157, {turn, goldText})},
        {"turn history", openTurnHistoryScreen, 6, numbered(177, {turn})},
        {"record", openSideTallyScreen, 9, numbered(197, {realm})},
        {"record", openSideTallyScreen, 27, numbered(198, {big})},
        {"record", openSideTallyScreen, 28, numbered(199, {big})},
        {"record", openSideTallyScreen, 29, numbered(200, {big})},
        {"record", openSideTallyScreen, 30, numbered(201, {big})},
        {"record", openSideTallyScreen, 31, battles},
        {"chronicle", openEventHistoryScreen, 4, {hero}},
        {"chronicle", openEventHistoryScreen, 5, numbered(21, {armies, armies})},
        {"mana", openOverallReportScreen, 15, numbered(151, {big})},
        {"mana", openOverallReportScreen, 16, numbered(152, {40})},
        {"mana", openOverallReportScreen, 17, numbered(150, {40})},
        {"mana", openOverallReportScreen, 60, {manaBaseLine(0)}},
    };
    // The mana line: the base, both drains, after four spaces each.
    EXPECT_EQ(std::count(cases[17].lines[0].begin(), cases[17].lines[0].end(), ':'), 3) << cases[17].lines[0];
    for (const Case& c : cases) {
        ASSERT_EQ(c.open(), 0) << c.report;
        xcScreen* screen = xScreenStack.xCurrentScreen();
        ASSERT_NE(screen, nullptr);
        for (const std::string& line : c.lines) {
            SCOPED_TRACE(std::string(c.report) + ": \"" + line + "\"");
            EXPECT_LT(line.size(), 64u) << "a label keeps 63 characters";
            auto* label = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(c.label));
            ASSERT_NE(label, nullptr);
            xSetCtrlText(c.label, line.c_str());
            xScreenStack.xRedrawDirty();
            const xLocalRect r = label->xGetRect();
            EXPECT_GE(std::min(r.x1, r.x2), 4);
            EXPECT_LE(std::max(r.x1, r.x2), screen->width - 5) << "inside the popup's rim";
            EXPECT_LE(std::max(r.y1, r.y2), screen->height - 5);
            for (int i = 0; i < screen->xElementCount(); ++i) {
                xcScreenElement* e = screen->xElementAt(i);
                if (!e || e == label || e->typeCode == xCTRL_FILLED_BOX || e->typeCode == xCTRL_BEVEL_BOX ||
                    e->typeCode == xCTRL_FRAME_BOX || e->typeCode == xCTRL_LINE)
                    continue;
                xLocalRect o = e->xGetRect();
                if (auto* image = dynamic_cast<xcImage*>(e); image && image->frameId == 130) {
                    o.x2 = std::min(o.x1, o.x2) + 208 - 1;
                    o.y2 = std::min(o.y1, o.y2) + 274 - 1;
                }
                const bool apart = std::max(r.x1, r.x2) < std::min(o.x1, o.x2) || std::max(o.x1, o.x2) < std::min(r.x1, r.x2) ||
                                   std::max(r.y1, r.y2) < std::min(o.y1, o.y2) || std::max(o.y1, o.y2) < std::min(r.y1, r.y2);
                EXPECT_TRUE(apart) << "runs into control " << e->id << " (type " << e->typeCode << ")";
            }
        }
        xScreenStack.xClosePopup();
    }
}

// ---- The mana report ---------------------------------------------------------

class ManaReport : public Reports {
protected:
    void SetUp() override {
        Reports::SetUp();
        g.Options.byte[7] = 0x80;
        g.Side[3].playing = 0;  // out of play
        g.Side[7].present = g.Side[7].playing = 0;
        g.Side[0].manaValue = 1;
        g.Side[1].manaValue = 3;
        g.Side[3].manaValue = 2;
        g.Side[0].mana = 5;
        g.Side[0].manaMax = 10;
        g.Side[0].manaBase = 1;
        // Mana in two cities, none in the third (no kind).
        g.City[0].incomeValue = 1, g.City[0].extra169 = 3;
        g.City[1].incomeValue = 2, g.City[1].extra169 = 4;
        g.City[2].incomeValue = 0, g.City[2].extra169 = 9;
        g.nArmy = 1;
    }
    // A hero of the side at (x, y) with a lasting spell in a slot.
    int caster(int side, int x, int y, int slot) {
        const int a = g.nArmy++;
        ArmyRecord& r = g.Army[a];
        r.setInUse(true);
        r.setOwner(side);
        r.x = int16_t(x);
        r.y = int16_t(y);
        ActiveSpellRecord& sp = g.ActiveSpell[slot];
        sp.inUse = 1;
        sp.caster = int16_t(a);
        sp.upkeep = 2;
        std::snprintf(sp.name, sizeof sp.name, "Ward %d", slot);
        return a;
    }
    // The copies from the badge sheet (bitmap 78) when one drawn item is
    // painted again.
    static int badgeCopies(int32_t id) {
        Tracing trace(frameCanvas(0));
        xMarkCtrlDirty(id);
        xScreenStack.xRedrawDirty();
        int n = 0;
        for (const Tracing::Copy& c : trace.copies) n += c.bitmap == 78 ? 1 : 0;
        return n;
    }
    static int frameOf(int32_t id) {
        auto* i = dynamic_cast<xcImage*>(xScreenStack.xFindCtrl(id));
        return i ? i->frameId : -9;
    }
};

TEST_F(ManaReport, ListsTheCurrentSidesSpellsInSlotOrderUpToThirtyTwo) {
    caster(1, 9, 9, 0);
    const int first = caster(0, 2, 3, 4);
    caster(0, 5, 6, 1);
    EXPECT_EQ(listSpellsInForce(), 2);
    const std::vector<SpellInForceRow>& rows = spellsInForceRows();
    EXPECT_EQ(rows[0].slot, 1) << "slot order";
    EXPECT_EQ(rows[1].caster, first);
    EXPECT_STREQ(rows[1].spellName, "Ward 4");
    EXPECT_EQ(spellsInForcePositions().count, 2);
    EXPECT_EQ(spellsInForcePositions().x[1], 2);

    for (int slot = 0; slot < kActiveSpells; ++slot) caster(0, slot % 10, 1, slot);
    EXPECT_EQ(listSpellsInForce(), kSpellInForceRows);
    EXPECT_EQ(spellsInForceRows().back().slot, kSpellInForceRows - 1);
}

TEST_F(ManaReport, ShowsEverySidesManaAndTheCurrentSidesSpells) {
    caster(0, 2, 3, 5);
    caster(1, 7, 8, 9);
    ASSERT_EQ(openOverallReportScreen(), 0);
    EXPECT_EQ(topScreenNumber(), kOverallReportLayout);
    EXPECT_EQ(textOf(15), "Mana of all cities: 7");
    EXPECT_EQ(textOf(16), "2 lasting spells in the world.");
    EXPECT_EQ(textOf(17), "You keep 1 spell in force.");
    EXPECT_EQ(textOf(60), "Own mana: 1 a turn") << "no drain, no trailing spaces";
    // The shields and the kinds of mana: none for a side that is not there.
    EXPECT_EQ(frameOf(7 + 0), 17);
    EXPECT_EQ(frameOf(7 + 7), 159);
    EXPECT_EQ(frameOf(51 + 0), 162) << "kind 1";
    EXPECT_EQ(frameOf(51 + 1), 160) << "kind 3";
    EXPECT_EQ(frameOf(51 + 2), 0) << "no magic";
    EXPECT_EQ(frameOf(51 + 3), 161) << "kind 2: an out side keeps its pictures";
    // The map marks the current side's caster alone.
    EXPECT_EQ(spellsInForcePositions().count, 1);
    EXPECT_EQ(spellsInForcePositions().x[0], 2);
    // Badges: the digits of a side in play, a blank badge for one out.
    EXPECT_EQ(badgeCopies(18 + 0), 2) << "the badge and the digit 5";
    EXPECT_EQ(badgeCopies(18 + 3), 1) << "out of play: the badge alone";
    EXPECT_EQ(badgeCopies(43 + 0), 3) << "10: two digits";
    testenv::keepScreenshot("reports_mana");
    xScreenStack.xClosePopup();

    // In hot seat the next side sees its own casters.
    g.currentSide = 1;
    ASSERT_EQ(openOverallReportScreen(), 0);
    EXPECT_EQ(textOf(17), "You keep 1 spell in force.");
    ASSERT_EQ(spellsInForcePositions().count, 1);
    EXPECT_EQ(spellsInForcePositions().x[0], 7);
}

TEST_F(ManaReport, TheBaseLineAddsEachDrainAfterFourSpaces) {
    g.Side[0].manaBase = 3;
    std::fill(std::begin(gTally.draining), std::end(gTally.draining), uint8_t(0));
    std::fill(std::begin(gTally.drained), std::end(gTally.drained), uint8_t(0));
    EXPECT_EQ(manaBaseLine(0), "Own mana: 3 a turn");
    gTally.draining[0] = 1;
    gTally.drainValue[0] = 2;
    EXPECT_EQ(manaBaseLine(0), "Own mana: 3 a turn    Drains: 2 each");
    gTally.drained[0] = 1;
    gTally.drainedTotal[0] = 4;
    EXPECT_EQ(manaBaseLine(0), "Own mana: 3 a turn    Drains: 2 each    Drained: 4");
    EXPECT_EQ(manaBaseLine(9), "");
}

TEST_F(ManaReport, OpensFromTheMenuOnlyWithSpellsOn) {
    ASSERT_EQ(openReportsMenuScreen(-1, -1, true), 0);
    runReportsMenuEntry(17);
    EXPECT_EQ(topScreenNumber(), kOverallReportLayout);
    xScreenStack.xClosePopup();
    g.Options.byte[7] = 0;
    const int depth = xScreenStack.depth;
    ASSERT_EQ(openReportsMenuScreen(-1, -1, true), 0);
    runReportsMenuEntry(17);
    EXPECT_EQ(xScreenStack.depth, depth) << "spells off: the entry only closes the menu";
}

}  // namespace
