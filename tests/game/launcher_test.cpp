#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/core/dice.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/platform/clock.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/platform/loopback_hub.h"
#include "engine/core/string_resources.h"
#include "engine/gfx/picture.h"
#include "engine/platform/files.h"
#include "game/frontend/launcher.h"
#include "game/frontend/launcher_art.h"
#include "game/frontend/launcher_session.h"
#include "game/frontend/program_hooks.h"
#include "tests/support/test_env.h"
#include "tests/engine/net/net_fake_transport.h"

namespace {

std::string contents(const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The launcher on a loopback hub: its methods are the hub's, and a host
// made on it is where joiners look.
class Launcher : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        hub_ = std::make_unique<plat::LoopbackHub>(3);
        hooks_.methods = {"hub one", "hub two"};
        hooks_.create = [this](const std::string&, bool) { return hub_->createEndpoint(); };
        setLauncherNetHooks(&hooks_);
        // As the program's start leaves them.
        xSetStringResources(gameStringResources());
        xNetSession.eventCallback = launcherNetEvent;
    }
    void TearDown() override {
        resetLauncher();
        xSetStringResources(nullptr);
        plat::setClockOverride(nullptr);
        testenv::Headless::TearDown();
    }
    // The page shown, as a player left it: page 1 and the steps to `page`.
    void reach(int page, bool host) {
        gLauncher.isHost = host ? 1 : 0;
        showLauncherPage(1);
        if (page >= 2) launcherCommand(kLaunchMultiPlayer);
        if (page >= 3) launcherCommand(host ? kLaunchCreateGame : kLaunchConnect);
        if (page == 6) showLauncherPage(6);  // waiting for the online service: no controls
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (const auto& b : host().messageBoxes()) out.push_back(b.caption + ": " + b.text);
        return out;
    }
    void press(plat::HostEventType type, int code) {
        plat::HostEvent ev;
        ev.type = type;
        if (type == plat::HostEventType::Char) ev.ch = uint8_t(code);
        else ev.key = code;
        host().push(ev);
    }

public:
    std::unique_ptr<plat::LoopbackHub> hub_;
    LauncherNetHooks hooks_;
};

TEST_F(Launcher, PagesFollowTheirTransitionsAndFailures) {
    struct Case {
        const char* name;
        int from;
        bool host;
        std::function<void(Launcher&)> act;
        int to;           // the page shown after
        bool done;        // the launcher returns (the game opens)
        bool endProgram;  // the program ends
        std::vector<std::string> boxes;
    } cases[] = {
        {"Multi Player", 1, false, [](Launcher&) { launcherCommand(kLaunchMultiPlayer); }, 2, false, false, {}},
        {"Enter on page 1 is Single Player", 1, false, [](Launcher&) { launcherChar(13); }, 1, true, false, {}},
        {"Escape on page 1 ends the program", 1, false, [](Launcher&) { launcherChar(27); }, 1, true, true, {}},
        {"the online service is not there", 1, false, [](Launcher&) { launcherCommand(kLaunchOnlineService); }, 1,
         false, false, {"Error!: Error starting Kelvarn Zone"}},
        {"no matchmaking client", 1, false, [](Launcher&) { launcherCommand(kLaunchMatchmaking); }, 1, false, false,
         {"Error: The matchmaking client (Moorvale.exe) was not found."}},
        {"Create a Game", 2, false, [](Launcher&) { launcherCommand(kLaunchCreateGame); }, 3, false, false, {}},
        {"Enter on page 2 creates", 2, false, [](Launcher&) { launcherChar(13); }, 3, false, false, {}},
        {"Cancel on page 2", 2, false, [](Launcher&) { launcherCommand(kLaunchCancel); }, 1, false, false, {}},
        {"Escape on page 2 cancels", 2, false, [](Launcher&) { launcherChar(27); }, 1, false, false, {}},
        {"Cancel on page 3", 3, true, [](Launcher&) { launcherCommand(kLaunchCancel); }, 2, false, false, {}},
        {"Select as host opens the waiting room", 3, true, [](Launcher&) { launcherCommand(kLaunchSelect); }, 5,
         false, false, {}},
        {"Select as joiner, no sessions", 3, false, [](Launcher&) { launcherCommand(kLaunchSelect); }, 3, false,
         false, {"Error: No sessions were found to connect to"}},
        {"no connection methods", 2, false,
         [](Launcher& t) {
             t.hooks_.methods.clear();
             launcherCommand(kLaunchConnect);
         },
         1, false, false, {"Error: No legal connection methods were found"}},
        {"no endpoint for any method", 2, true,
         [](Launcher& t) {
             t.hooks_.create = [](const std::string&, bool) { return std::unique_ptr<plat::Transport>(); };
             launcherCommand(kLaunchCreateGame);
         },
         1, false, false, {"Error: No legal connection methods were found"}},
        {"Cancel in the host's waiting room", 3, true,
         [](Launcher&) {
             launcherCommand(kLaunchSelect);
             launcherCommand(kLaunchCancel);
         },
         1, false, false, {}},
        {"Start Game alone", 3, true,
         [](Launcher&) {
             launcherCommand(kLaunchSelect);
             launcherChar(13);
         },
         5, true, false, {}},
        {"Escape on page 6 does nothing", 6, false, [](Launcher&) { launcherChar(27); }, 6, false, false, {}},
        {"Enter on page 6 does nothing", 6, false, [](Launcher&) { launcherChar(13); }, 6, false, false, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLauncher();
        hooks_.methods = {"hub one", "hub two"};
        hooks_.create = [this](const std::string&, bool) { return hub_->createEndpoint(); };
        size_t boxesBefore = host().messageBoxes().size();
        reach(c.from, c.host);
        ASSERT_EQ(gLauncher.page, c.from);
        c.act(*this);
        EXPECT_EQ(gLauncher.page, c.to);
        EXPECT_EQ(gLauncher.done, c.done);
        EXPECT_EQ(gLauncher.endProgram, c.endProgram);
        std::vector<std::string> boxes = boxTexts();
        boxes.erase(boxes.begin(), boxes.begin() + long(boxesBefore));
        EXPECT_EQ(boxes, c.boxes);
    }
}

TEST_F(Launcher, AJoinersWaitingRoomHasNoStartGameAndEnterDoesNothing) {
    // A host on the hub, then a joiner that finds and joins it.
    auto hostEnd = hub_->createEndpoint();
    ASSERT_TRUE(hostEnd->host("Evening", "Ann", 8));
    hooks_.knownAddresses = {hostEnd->address()};
    hooks_.idle = [&] { hostEnd->pump(); };
    reach(3, false);
    launcherCommand(kLaunchSelect);
    ASSERT_EQ(gLauncher.page, 4);
    ASSERT_EQ(findLauncherControl(kLaunchSessions)->lines, std::vector<std::string>{"Evening"});
    launcherChar(13);  // Join
    ASSERT_EQ(gLauncher.page, 5);
    EXPECT_EQ(findLauncherControl(kLaunchStartGame), nullptr);
    EXPECT_EQ(findLauncherControl(kLaunchCancel)->x, 132);
    launcherChar(13);
    EXPECT_EQ(gLauncher.page, 5);
    EXPECT_FALSE(gLauncher.done);
}

TEST_F(Launcher, CancelOnPageTwoStoresTheTypedName) {
    reach(2, false);
    LauncherControl* name = findLauncherControl(kLaunchPlayerName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "Your Name");
    for (int i = 0; i < 9; ++i) launcherChar(8);
    for (char ch : std::string("Brannoc")) launcherChar(ch);
    launcherChar(27);
    EXPECT_EQ(gLauncher.page, 1);
    EXPECT_EQ(contents("NET.INI"), "NET\nYour Game\nBrannoc\n");
    // A field holds 79 characters at most.
    launcherCommand(kLaunchMultiPlayer);
    for (int i = 0; i < 100; ++i) launcherChar('x');
    EXPECT_EQ(findLauncherControl(kLaunchPlayerName)->text.size(), 79u);
}

TEST_F(Launcher, TheStartReadsTheFilesAndSinglePlayerOpensAOneMachineGame) {
    struct Case {
        const char* screenIni;  // null: no file
        int radio;
    } cases[] = {{"1024..", kLaunch1024}, {"1280 1024 8 ", kLaunch640}, {"800 600 8 ", kLaunch800}, {nullptr, kLaunch640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenIni ? c.screenIni : "no SCREEN.INI");
        resetLauncher();
        std::remove("SCREEN.INI");
        if (c.screenIni) std::ofstream("SCREEN.INI") << c.screenIni;
        press(plat::HostEventType::Char, 13);
        ASSERT_EQ(runLauncher("From NET.INI", "Someone"), 0);
        for (int id : {kLaunch640, kLaunch800, kLaunch1024})
            EXPECT_EQ(findLauncherControl(id)->checked, id == c.radio) << id;
        // No NET.INI: the names a player starts from.
        EXPECT_EQ(gLauncher.playerName, "Your Name");
        EXPECT_EQ(gLauncher.gameName, "Your Game");
        EXPECT_EQ(xNetSession.solo, 1);
        EXPECT_EQ(xGetNumPlayers(), 1);
        EXPECT_EQ(&plat::clock(), &clock()) << "one machine: the backend's clock again";
        EXPECT_EQ(plat::headless()->headlessPresenter().width(), 600);
        EXPECT_EQ(plat::headless()->headlessPresenter().height(), 400);
        EXPECT_FALSE(host().hasWindow());
    }
}

TEST_F(Launcher, ChoosingAScreenSizeWritesItExactly) {
    showLauncherPage(1);
    launcherCommand(kLaunch800);
    EXPECT_EQ(contents("SCREEN.INI"), "800 600 8 ");
    EXPECT_TRUE(findLauncherControl(kLaunch800)->checked);
    EXPECT_FALSE(findLauncherControl(kLaunch640)->checked);
    launcherCommand(kLaunch1024);
    EXPECT_EQ(contents("SCREEN.INI"), "1024 768 8 ");
}

TEST_F(Launcher, ListsAreSortedAndFollowUpDownAndDoubleClicks) {
    hooks_.methods = {"zeta", "alpha", "mid"};
    reach(3, true);
    LauncherControl* list = findLauncherControl(kLaunchMethods);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lines, (std::vector<std::string>{"alpha", "mid", "zeta"}));
    EXPECT_EQ(list->selected, 0);
    gLauncher.focus = kLaunchMethods;
    launcherKey(40);
    launcherKey(40);
    launcherKey(40);
    EXPECT_EQ(list->selected, 2);
    launcherKey(38);
    EXPECT_EQ(list->selected, 1);
    // A double click on a line selects it and presses "Select": the host's waiting room.
    int y = list->y + 2 + 8;
    launcherClick(list->x + 10, y, 1000);
    EXPECT_EQ(gLauncher.page, 3);
    launcherClick(list->x + 10, y, 1300);
    EXPECT_EQ(gLauncher.page, 5);
    ASSERT_EQ(gLauncher.joined.size(), 1u);
    EXPECT_EQ(gLauncher.joined[0].name, "Your Name");
}

TEST_F(Launcher, APictureOfEveryPage) {
    for (int page = 1; page <= 6; ++page) {
        resetLauncher();
        reach(page == 4 || page == 5 ? 3 : page, page != 4);
        if (page == 4) showLauncherPage(4);
        if (page == 5) {
            launcherCommand(kLaunchSelect);
            launcherNetEvent(0, 1, "Brannoc", 99);
        }
        std::vector<uint8_t> pixels;
        uint8_t palette[256][3];
        xSetSeed(77);
        paintLauncher(pixels, palette);
        EXPECT_EQ(xGetSeed(), 77u) << "the shared dice are the game's: the background is a local draw";
        ASSERT_EQ(pixels.size(), size_t(600 * 400));
        // The title is drawn in its colour on every page.
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), uint8_t(4)), 0);
        plat::PaletteEntry p[256];
        for (int i = 0; i < 256; ++i) p[i] = {palette[i][0], palette[i][1], palette[i][2]};
        plat::headless()->headlessPresenter().present(pixels.data(), 600, 400, 600, p, {});
        const char* out = std::getenv("THN3_TEST_OUTPUT");
        if (out)
            plat::headless()->headlessPresenter().writeBmp(std::string(out) + "/launcher_page" + std::to_string(page) +
                                                           "_drawn.bmp");
    }
}

// An 8-bit BMP of w x h in one colour index, with a colour table whose
// entry i is (i, 255 - i, 7).
std::vector<uint8_t> oneColourBmp(int w, int h, uint8_t index) {
    std::vector<uint8_t> px(size_t(w) * size_t(h), index);
    uint8_t rgb[256][3];
    for (int i = 0; i < 256; ++i) rgb[i][0] = uint8_t(i), rgb[i][1] = uint8_t(255 - i), rgb[i][2] = 7;
    return xEncodeBmp8(px.data(), w, h, w, rgb);
}

// The background the first paint picks (156, 157, 160 or 159 by a local
// draw) is the game folder's picture, in its own colours, with the window's
// colours kept; a missing or bad picture leaves the plain background.
TEST_F(Launcher, TheBackgroundIsThePickedPictureOrAPlainOne) {
    plat::makeDir("PICTS");
    struct Case {
        const char* what;
        std::vector<uint8_t> file;  // empty: no file
        bool shown;
    } const cases[] = {
        {"a picture", oneColourBmp(600, 400, 200), true},
        {"no file", {}, false},
        {"a smaller picture", oneColourBmp(320, 200, 200), false},
        {"not a picture", std::vector<uint8_t>(4000, 'x'), false},
        {"a cut picture", [] {
             std::vector<uint8_t> b = oneColourBmp(600, 400, 200);
             b.resize(300);
             return b;
         }(), false},
    };
    const int numbers[4] = {156, 157, 160, 159};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n : numbers) {
            const std::string path = "PICTS/LNCH" + std::to_string(n) + ".BMP";
            std::remove(path.c_str());
            if (!c.file.empty()) std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        }
        resetLauncher();
        showLauncherPage(1);
        std::vector<uint8_t> pixels;
        uint8_t palette[256][3];
        paintLauncher(pixels, palette);
        ASSERT_GE(gLauncher.background, 0);
        ASSERT_LT(gLauncher.background, 4);
        // A corner no control or text covers.
        const uint8_t corner = pixels[size_t(399) * 600 + 599];
        if (c.shown) {
            EXPECT_EQ(corner, 200);
            EXPECT_EQ(palette[200][0], 200);
            EXPECT_EQ(palette[200][1], 55);
        } else {
            EXPECT_GE(corner, 16) << "the plain background's shades";
            EXPECT_LT(corner, 48);
        }
        // The window's own colours stay: the title's gold.
        EXPECT_EQ(palette[4][0], 255);
        EXPECT_EQ(palette[4][2], 200);
    }
    // A picture's pixel in one of the window's own entries takes the
    // nearest colour the picture brought.
    LauncherPicture pic;
    ASSERT_TRUE([&] {
        const std::vector<uint8_t> f = oneColourBmp(600, 400, 3);
        std::ofstream("PICTS/LNCH156.BMP", std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
        return loadLauncherPicture(156, pic);
    }());
    std::vector<uint8_t> px;
    uint8_t pal[256][3] = {};
    showLauncherPicture(pic, 16, px, pal);
    ASSERT_EQ(px.size(), size_t(600 * 400));
    EXPECT_EQ(px[0], 16) << "(3, 252, 7) is nearest to entry 16's (16, 239, 7)";
}

// CONNECT.WAV plays from the window's opening; without it, or with a file
// that is no sound, the launcher is silent and goes on.
TEST_F(Launcher, TheConnectSoundPlaysWhenThereIsOne) {
    std::remove("CONNECT.WAV");
    startConnectSound();
    EXPECT_FALSE(connectSoundPlaying());
    std::ofstream("CONNECT.WAV", std::ios::binary) << "RIFF....WAVEjunk";
    startConnectSound();
    EXPECT_FALSE(connectSoundPlaying());
    // Half a second of 8-bit silence at 11,025 Hz.
    std::vector<uint8_t> wav(44 + 5512, 128);
    std::memcpy(wav.data(), "RIFF", 4);
    tavr::putU32(wav.data() + 4, uint32_t(wav.size() - 8));
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    tavr::putU32(wav.data() + 16, 16);
    tavr::putU16(wav.data() + 20, 1);
    tavr::putU16(wav.data() + 22, 1);
    tavr::putU32(wav.data() + 24, 11025);
    tavr::putU32(wav.data() + 28, 11025);
    tavr::putU16(wav.data() + 32, 1);
    tavr::putU16(wav.data() + 34, 8);
    std::memcpy(wav.data() + 36, "data", 4);
    tavr::putU32(wav.data() + 40, 5512);
    std::ofstream("CONNECT.WAV", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    startConnectSound();
    EXPECT_TRUE(connectSoundPlaying());
    stopConnectSound();
    EXPECT_FALSE(connectSoundPlaying());
}

// A lobby's host with `start=N` starts once N players of its waiting room
// have been heard: a seat that has said nothing since its join may be a
// join nobody follows up, which the session frees soon (and a game started
// with it would go on without a player that was never told).
TEST_F(Launcher, ALobbyHostStartsOnceItHasHeardItsPlayers) {
    nettest::FakeTransport service;
    service.unheard = {12};
    xNetSession.xConnect(&service);
    gLauncher.isHost = 1;
    gLauncher.startWhen = 3;
    showLauncherPage(5);
    launcherNetEvent(0, 1, "Ann", 10);
    launcherNetEvent(0, 1, "Bob", 11);
    launcherNetEvent(0, 1, "Cy", 12);
    launcherTimerTick();
    EXPECT_FALSE(gLauncher.done) << "Cy has not been heard";
    service.unheard.clear();
    launcherTimerTick();
    EXPECT_TRUE(gLauncher.done);
    ASSERT_FALSE(service.sent.empty());
    EXPECT_EQ(service.sent.back().id(), -2) << "the table of the three";
    xNetSession.xConnect(nullptr);
}

// A waiting room whose session is lost (the host put this machine out of
// it, or no longer answers) says so in a box and shows the start choice, the
// connection gone.
TEST_F(Launcher, AWaitingRoomWhoseSessionIsLostSaysSoAndShowsTheStartChoice) {
    auto owned = std::make_unique<nettest::FakeTransport>();
    nettest::FakeTransport& service = *owned;
    service.own = 11;
    gLauncher.transport = std::move(owned);
    xNetSession.xConnect(&service);
    gLauncher.isHost = 0;
    showLauncherPage(5);
    launcherTimerTick();
    EXPECT_EQ(gLauncher.page, 5);
    service.inSessionFlag = false;
    launcherTimerTick();
    EXPECT_EQ(gLauncher.page, 1);
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(), "Error: The connection to the game is lost");
    EXPECT_EQ(xNetSession.transport, nullptr);
    EXPECT_TRUE(gLauncher.sessionLost);
}

TEST_F(Launcher, WaitingRoomListFollowsJoinsAndLeaves) {
    gLauncher.isHost = 0;
    launcherNetEvent(0, 1, "Ann", 7);
    launcherNetEvent(0, 1, "Ann again", 7);  // listed already
    launcherNetEvent(0, 0, "Nobody", 8);     // no arg: not a join
    launcherNetEvent(0, 1, "Nobody", -1);    // no id
    launcherNetEvent(0, 1, std::string(60, 'b').c_str(), 9);
    launcherNetEvent(0, 1, "Cy", 10);
    ASSERT_EQ(gLauncher.joined.size(), 3u);
    EXPECT_EQ(gLauncher.joined[1].name, std::string(40, 'b'));
    launcherNetEvent(1, 0, nullptr, 42);  // not listed: nothing changes
    EXPECT_EQ(gLauncher.joined.size(), 3u);
    launcherNetEvent(1, 0, nullptr, 9);
    ASSERT_EQ(gLauncher.joined.size(), 2u);
    EXPECT_STREQ(launcherPlayerName(0), "Ann");
    EXPECT_STREQ(launcherPlayerName(1), "Cy");
    EXPECT_STREQ(launcherPlayerName(2), "");
    launcherNetEvent(3, 0, nullptr, -1);
    EXPECT_TRUE(gLauncher.done);
    // Never more lines than the session has seats (the box holds them).
    gLauncher.joined.clear();
    for (int id = 100; id < 112; ++id) launcherNetEvent(0, 1, "Fill", id);
    EXPECT_EQ(gLauncher.joined.size(), 8u);
}

}  // namespace

namespace {

// Players of the waiting room on other machines: a session and a service
// endpoint of their own on the hub, the launcher's protocol spoken by hand.
struct OtherMachine {
    std::unique_ptr<plat::Transport> service;
    xcNetLink link;
    std::unique_ptr<xcNetSession> session = std::make_unique<xcNetSession>();
    std::vector<std::pair<int, std::string>> events;  // code, name
    std::vector<int> received;                        // the ids handed to its receive callback
};
OtherMachine* g_other[3] = {};
void recordEvent(int k, int code, const char* text, int value) {
    g_other[k]->events.push_back({code, text ? std::string(text) : std::to_string(value)});
}
void eventsOf0(int code, int, const char* text, int value) { recordEvent(0, code, text, value); }
void eventsOf1(int code, int, const char* text, int value) { recordEvent(1, code, text, value); }
void eventsOf2(int code, int, const char* text, int value) { recordEvent(2, code, text, value); }
template <int K>
int receivedBy(MsgRecord* msg) {
    g_other[K]->received.push_back(msg->id);
    return 1;
}

class LauncherWaitingRoom : public Launcher {
protected:
    void TearDown() override {
        g_other[0] = g_other[1] = g_other[2] = nullptr;
        Launcher::TearDown();
    }
    // Every machine reads what arrived; the clock moves on.
    void step(int times = 1) {
        for (int i = 0; i < times; ++i) {
            launcherTimerTick();
            for (auto& m : others_)
                if (m && m->session->transport) m->session->xReceive();
                else if (m) m->service->pump();
            clock().advance(5);
        }
    }
    OtherMachine& other(int k, const char* name, const std::string& hostAddress) {
        auto m = std::make_unique<OtherMachine>();
        m->session->xAttachLink(&m->link);
        const xNetEventFn events[] = {eventsOf0, eventsOf1, eventsOf2};
        const xNetReceiveFn received[] = {receivedBy<0>, receivedBy<1>, receivedBy<2>};
        m->session->eventCallback = events[k];
        m->session->receive = received[k];
        m->service = hub_->createEndpoint();
        g_other[k] = m.get();
        others_[k] = std::move(m);
        OtherMachine& o = *others_[k];
        o.service->startList({hostAddress});
        for (int i = 0; i < 400 && o.service->listed().empty(); ++i) step();
        EXPECT_FALSE(o.service->listed().empty());
        if (o.service->listed().empty()) return o;
        o.service->startJoin(o.service->listed()[0], name);
        for (int i = 0; i < 400 && o.service->joinState() == plat::JoinState::Pending; ++i) step();
        EXPECT_EQ(o.service->joinState(), plat::JoinState::Joined);
        o.session->xConnect(o.service.get());
        announce(o, name);
        return o;
    }
    // This launcher hosts "Evening" as Ann, its waiting room open (page 5):
    // the session's address, empty when it did not get there.
    std::string hostEveningAsAnn() {
        std::ofstream("NET.INI") << "NET\nEvening\nAnn\n";
        gLauncher.playerName = "Ann";
        reach(3, true);
        launcherCommand(kLaunchSelect);
        EXPECT_EQ(gLauncher.page, 5);
        return gLauncher.page == 5 && gLauncher.transport ? gLauncher.transport->address() : std::string();
    }
    // Another machine hosts "Evening" as Ann; this launcher, as Bob, has
    // selected it on page 3 and asked to join (the host's events to come).
    OtherMachine& joinAnnsGame() {
        auto& h = *(others_[0] = std::make_unique<OtherMachine>());
        g_other[0] = &h;
        h.session->xAttachLink(&h.link);
        h.session->eventCallback = eventsOf0;
        h.service = hub_->createEndpoint();
        EXPECT_TRUE(h.service->host("Evening", "Ann", 8));
        h.session->xConnect(h.service.get());
        hooks_.knownAddresses = {h.service->address()};
        hooks_.idle = [&h] { h.session->xReceive(); };
        gLauncher.playerName = "Bob";
        reach(3, false);
        launcherCommand(kLaunchSelect);
        EXPECT_EQ(gLauncher.page, 4);
        launcherCommand(kLaunchJoin);
        return h;
    }
    void announce(OtherMachine& o, const std::string& name) {
        uint8_t payload[36] = {};
        tavr::putU32(payload, o.service->ownId());
        std::strncpy(reinterpret_cast<char*>(payload + 4), name.c_str(), 31);
        o.session->xSend(-1, payload, sizeof payload, 1);
    }
    std::vector<std::string> hostList() {
        std::vector<std::string> out;
        for (const LauncherPlayer& p : gLauncher.joined) out.push_back(p.name);
        return out;
    }
    // The names a machine has been told of, without those it was told have left.
    static std::vector<std::string> listOf(const OtherMachine& o, const std::vector<std::pair<int32_t, std::string>>& ids) {
        std::vector<std::string> out;
        for (const auto& e : o.events)
            if (e.first == 0 && std::find(out.begin(), out.end(), e.second) == out.end()) out.push_back(e.second);
        for (const auto& e : o.events)
            if (e.first == 1)
                for (const auto& id : ids)
                    if (std::to_string(id.first) == e.second) out.erase(std::remove(out.begin(), out.end(), id.second), out.end());
        return out;
    }

    std::unique_ptr<OtherMachine> others_[3];
};

TEST_F(LauncherWaitingRoom, EveryJoinerSeesTheHostsListAndTheTableStartsTheGame) {
    const std::string at = hostEveningAsAnn();
    ASSERT_FALSE(at.empty());
    const std::string longName(45, 'c');
    OtherMachine& bob = other(0, "Bob", at);
    step(40);
    // The first joiner has the host's list at once, before anyone else comes.
    EXPECT_EQ(listOf(bob, {}), (std::vector<std::string>{"Ann", "Bob"}));
    OtherMachine& cy = other(1, longName.c_str(), at);
    step(40);
    const std::string cut(31, 'c');
    EXPECT_EQ(hostList(), (std::vector<std::string>{"Ann", "Bob", cut}));
    std::vector<std::pair<int32_t, std::string>> ids;
    for (const LauncherPlayer& p : gLauncher.joined) ids.push_back({p.id, p.name});
    // The third to come sees all three, in the host's order; so does the second.
    EXPECT_EQ(listOf(cy, ids), (std::vector<std::string>{"Ann", "Bob", cut}));
    EXPECT_EQ(listOf(bob, ids), (std::vector<std::string>{"Ann", "Bob", cut}));

    // Bob leaves: gone from every list, the host still first.
    uint8_t payload[36] = {};
    tavr::putU32(payload, bob.service->ownId());
    bob.session->xSend(-4, payload, sizeof payload, 1);
    step(40);
    bob.service->destroyPlayer();
    step(40);
    EXPECT_EQ(hostList(), (std::vector<std::string>{"Ann", cut}));
    EXPECT_EQ(listOf(cy, ids), (std::vector<std::string>{"Ann", cut}));

    // Start Game: one table everywhere, the host first.
    launcherCommand(kLaunchStartGame);
    EXPECT_TRUE(gLauncher.done);
    step(40);
    ASSERT_FALSE(cy.events.empty());
    EXPECT_EQ(cy.events.back().first, 3);
    for (int i = 0; i < kMaxPlayers; ++i) EXPECT_EQ(cy.session->playerIds[i], xNetSession.playerIds[i]) << i;
    EXPECT_EQ(xNetSession.playerIds[0], int32_t(gLauncher.transport->ownId()));
    EXPECT_EQ(xGetNumPlayers(), 2);
    EXPECT_EQ(cy.session->playerCount, 2);
}

TEST_F(LauncherWaitingRoom, AJoinerFollowsTheHostsListAndItsCancel) {
    // The host is another machine; the launcher joins it.
    OtherMachine& h = joinAnnsGame();
    ASSERT_EQ(gLauncher.page, 5);
    step(20);
    // The host lists itself and the joiner, and tells everyone the whole list.
    ASSERT_GE(h.events.size(), 1u);
    EXPECT_EQ(h.events[0].second, "Bob");
    for (const auto& p : {std::make_pair(h.service->ownId(), std::string("Ann")),
                          std::make_pair(gLauncher.transport->ownId(), std::string("Bob"))}) {
        uint8_t payload[36] = {};
        tavr::putU32(payload, p.first);
        std::strncpy(reinterpret_cast<char*>(payload + 4), p.second.c_str(), 31);
        h.session->xSend(-1, payload, sizeof payload, 1);
    }
    step(20);
    EXPECT_EQ(hostList(), (std::vector<std::string>{"Ann", "Bob"}));
    // The host cancels: a box, page 1, and the connection goes at the next tick.
    h.session->xSend(-3, nullptr, 0, 1);
    step(20);
    EXPECT_EQ(gLauncher.page, 1);
    EXPECT_EQ(boxTexts().back(), "Error: The host has cancelled this game");
    EXPECT_EQ(gLauncher.transport, nullptr);
    EXPECT_EQ(xNetSession.transport, nullptr);
}

// Once the table is out the game's players are fixed: a player who joins
// the session then is sent the reject (-7) and never listed, by the host and
// by a member of the game that took the host's place.
TEST_F(LauncherWaitingRoom, AJoinOnceTheTableIsOutIsTurnedAway) {
    const std::string at = hostEveningAsAnn();
    ASSERT_FALSE(at.empty());
    other(0, "Bob", at);
    step(40);
    launcherCommand(kLaunchStartGame);
    ASSERT_TRUE(gLauncher.done);
    OtherMachine& cy = other(1, "Cy", at);
    step(40);
    EXPECT_EQ(hostList(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(std::count(cy.received.begin(), cy.received.end(), -7), 1);
    EXPECT_EQ(xGetNumPlayers(), 2);
}

TEST_F(LauncherWaitingRoom, AMemberThatBecomesHostTurnsALateJoinAway) {
    OtherMachine& h = joinAnnsGame();
    ASSERT_EQ(gLauncher.page, 5);
    step(20);
    hooks_.idle = nullptr;
    OtherMachine& dee = other(1, "Dee", h.service->address());
    step(20);
    // The table: the host, this machine next in line, then Dee.
    uint8_t table[kMaxPlayers * 4];
    std::memset(table, 0xFF, sizeof table);
    tavr::putU32(table, h.service->ownId());
    tavr::putU32(table + 4, gLauncher.transport->ownId());
    tavr::putU32(table + 8, dee.service->ownId());
    h.session->xSend(-2, table, sizeof table, 1);
    step(20);
    ASSERT_TRUE(gLauncher.done);
    ASSERT_EQ(xGetNumPlayers(), 3);
    // The host goes: this machine takes its place, and the session a join.
    h.service->destroyPlayer();
    for (int i = 0; i < 400 && !xNetSession.isHost; ++i) step();
    ASSERT_TRUE(xNetSession.isHost);
    OtherMachine& cy = other(2, "Cy", gLauncher.transport->address());
    step(40);
    EXPECT_EQ(std::count(cy.received.begin(), cy.received.end(), -7), 1);
}

}  // namespace
