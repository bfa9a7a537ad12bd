#include "game/frontend/launcher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/core/shell_queue.h"
#include "engine/core/string_resources.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/picture.h"
#include "engine/message_box.h"
#include "engine/net/net_lobby.h"
#include "engine/net/net_ini.h"
#include "engine/net/net_session.h"
#include "engine/platform/backend.h"
#include "engine/platform/clock.h"
#include "engine/platform/files.h"
#include "engine/platform/fonts.h"
#include "engine/platform/headless/headless_backend.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/launcher_art.h"
#include "game/frontend/launcher_session.h"
#include "game/frontend/launcher_settings.h"
#include "game/frontend/launcher_unattended.h"
#include "game/map/display_random.h"
#include "game/state/command_line.h"
#include "game/state/game_log.h"
#include "game/state/machine_context.h"

LauncherState gLauncher;

namespace {

constexpr const char* kTitle = "Thanegar III: Gloamrike Rising";
constexpr uint32_t kTickMs = 200;
constexpr uint32_t kDoubleClickMs = 500;
constexpr int kListLineH = 16;
// How often a lobby start's joiner joins again when the waiting room's
// session is lost.
constexpr int kLobbyRejoins = 3;

// The window's colours.
enum : uint8_t {
    kBlack = 0, kWhite = 1, kFace = 2, kShadow = 3, kGold = 4, kGrey = 5, kSelection = 6, kPressed = 7,
    kBackground = 16,  // 16.. a plain background's shades
};

struct ControlPlace {
    int16_t page, id;
    LauncherKind kind;
    const char* text;
    int x, y, w, h;
};

const ControlPlace kControls[] = {
    {0, kLaunch640, LauncherKind::Radio, "640 x 480", 422, 120, 120, 25},
    {0, kLaunch800, LauncherKind::Radio, "800 x 600", 422, 150, 120, 25},
    {0, kLaunch1024, LauncherKind::Radio, "1024 x 768", 422, 180, 120, 25},
    {1, kLaunchSinglePlayer, LauncherKind::Button, "Single Player", 82, 120, 200, 40},
    {1, kLaunchMultiPlayer, LauncherKind::Button, "Multi Player", 82, 170, 200, 40},
    {1, kLaunchOnlineService, LauncherKind::Button, "Kelvarn Zone", 82, 220, 200, 40},
    {1, kLaunchMatchmaking, LauncherKind::Button, "Play on Moorvale", 82, 270, 200, 40},
    {2, kLaunchCreateGame, LauncherKind::DefaultButton, "Create a Game", 82, 150, 200, 40},
    {2, kLaunchConnect, LauncherKind::Button, "Connect to a Game", 82, 200, 200, 40},
    {2, kLaunchCancel, LauncherKind::Button, "Cancel", 122, 295, 120, 35},
    {2, kLaunchPlayerName, LauncherKind::Edit, nullptr, 172, 109, 140, 22},
    {3, kLaunchCancel, LauncherKind::Button, "Cancel", 35, 310, 100, 26},
    {3, kLaunchSelect, LauncherKind::DefaultButton, "Select", 237, 310, 100, 26},
    {3, kLaunchMethods, LauncherKind::List, nullptr, 26, 164, 320, 144},  // a joiner's: 26, 130, 320, 171
    {3, kLaunchGameName, LauncherKind::Edit, nullptr, 172, 100, 140, 22},  // the host's only
    {4, kLaunchCancel, LauncherKind::Button, "Cancel", 35, 310, 100, 26},
    {4, kLaunchJoin, LauncherKind::DefaultButton, "Join", 237, 310, 100, 26},
    {4, kLaunchSessions, LauncherKind::List, nullptr, 26, 130, 320, 171},
    {5, kLaunchCancel, LauncherKind::Button, "Cancel", 35, 310, 100, 26},  // a joiner's: 132, 310
    {5, kLaunchStartGame, LauncherKind::DefaultButton, "Start Game", 237, 310, 100, 26},  // the host's only
};

// The launcher and every network run keep time by the system clock,
// whatever the backend: the other machines live in real time. Never
// destroyed: it stays the engine's clock to the program's end.
plat::SystemClock& systemClock() {
    static plat::SystemClock* clock = new plat::SystemClock;
    return *clock;
}

// Back to the backend's own clock, carried on from where the system clock
// stood, so that times taken before go on counting forward.
void restoreBackendClock() {
    uint64_t now = plat::clock().ms();
    plat::setClockOverride(nullptr);
    if (plat::HeadlessBackend* h = plat::headless())
        if (h->virtualClock().ms() < now) h->virtualClock().set(now);
}

void endProgram() {
    gLauncher.endProgram = true;
    gLauncher.done = true;
}

void readField(int id, std::string& into) {
    if (const LauncherControl* c = findLauncherControl(id)) into = tavr::netName(c->text);
}

void saveNames() { writeNetIni(gLauncher.gameName, gLauncher.playerName); }

ZoneSystem* g_zoneSystem = nullptr;

ZoneSystem& zoneSystem() { return g_zoneSystem ? *g_zoneSystem : launcherZoneSystem(); }

// Stops and forgets the online-service launcher.
void dropZone() {
    if (!gLauncher.zone) return;
    gLauncher.zone->stop();
    gLauncher.zone.reset();
}

// A new online-service launcher, started with the game's product number
// (1.23) and the launcher window's class and title; null when it failed.
bool startZone() {
    dropZone();
    gLauncher.zone = std::make_unique<ZoneLauncher>(zoneSystem());
    if (gLauncher.zone->start(1, 23, kTitle, kTitle, completeLauncherSessionDesc, kTitle, true, 0, 0) == 0) return true;
    gLauncher.zone.reset();
    return false;
}

// "Kelvarn Zone": the client takes over until it reports (0x6010).
void startOnlineService() {
    gLauncher.joined.clear();
    showLauncherPage(6);
    if (startZone()) return;
    xMessageBox(loadLauncherString(1), loadLauncherString(19), plat::kMbOk);
    showLauncherPage(1);
}

// What the online-service launcher answers to the client's 0x6010 or 0x6020.
void zoneAnswer(uint32_t message, int32_t wparam, int32_t lparam) {
    LauncherState& l = gLauncher;
    if (!l.zone) return;
    const int answer = l.zone->handleMessage(message, wparam, lparam);
    if (!l.zone) return;
    if (answer == 0) {
        // A client that could not be started again after its update would
        // leave the player waiting for nothing.
        if (message == kZoneUpdate && !l.zone->running) {
            dropZone();
            xMessageBox(loadLauncherString(1), loadLauncherString(19), plat::kMbOk);
            showLauncherPage(1);
        }
        return;
    }
    if (answer == 1) {
        showLauncherPage(1);
    } else if (answer == 2 || answer == 3) {
        l.isHost = answer == 2 ? 1 : 0;
        const ZonePlayerName name = l.zone->playerNameRecord();
        l.playerName = tavr::netName(name.shortName);
        createLauncherPlayer(std::move(l.zone->connection()), name);
    }
    // Any other answer leaves page 6; the window can still be closed.
    dropZone();
}

// "Play on Moorvale": the outside matchmaking client, looked for beside the
// game and below the game folder's root; this game cannot start a Windows
// program, so a found one is only named.
void startMatchmaking() {
    const char* places[] = {"Moorvale.exe", "Moorvale\\Moorvale.exe"};
    for (const char* p : places) {
        if (!plat::fileExists(p)) continue;
        xMessageBox("Error", std::string("The matchmaking client ") + p + " cannot be started on this system.",
                    plat::kMbOk | plat::kMbIconWarning);
        return;
    }
    xMessageBox("Error", "The matchmaking client (Moorvale.exe) was not found.", plat::kMbOk | plat::kMbIconWarning);
}

// ---- drawing ----

struct Canvas {
    std::vector<uint8_t>& px;
    void fill(int x0, int y0, int x1, int y1, uint8_t c) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, kLauncherWidth);
        y1 = std::min(y1, kLauncherHeight);
        for (int y = y0; y < y1; ++y)
            std::memset(px.data() + size_t(y) * kLauncherWidth + size_t(x0), c, size_t(std::max(0, x1 - x0)));
    }
    void edge(int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark) {
        fill(x0, y0, x1, y0 + 1, light);
        fill(x0, y0, x0 + 1, y1, light);
        fill(x0, y1 - 1, x1, y1, dark);
        fill(x1 - 1, y0, x1, y1, dark);
    }
};

plat::Font* fontOf(const char* face, int height) {
    plat::Font* f = plat::fonts().open(face, height, false, false);
    return f ? f : plat::fonts().open("Arial", height, false, false);
}

// A text in black one pixel right and down, then in its colour; centred
// means x is the text's middle.
void drawShadowText(Canvas& c, int x, int y, const std::string& text, const char* face, int height, bool centred,
                    uint8_t colour) {
    plat::Font* f = fontOf(face, height);
    if (!f) return;
    if (centred) x -= f->measure(text.data(), int(text.size())) / 2;
    f->draw(c.px.data(), kLauncherWidth, kLauncherHeight, kLauncherWidth, x + 1, y + 1, text.data(), int(text.size()),
            kBlack);
    f->draw(c.px.data(), kLauncherWidth, kLauncherHeight, kLauncherWidth, x, y, text.data(), int(text.size()), colour);
}

void plainText(Canvas& c, int x, int y, const std::string& text, uint8_t colour, int height = 14) {
    if (plat::Font* f = fontOf("Arial", height))
        f->draw(c.px.data(), kLauncherWidth, kLauncherHeight, kLauncherWidth, x, y, text.data(), int(text.size()),
                colour);
}

int textWidth(const std::string& text, int height = 14) {
    plat::Font* f = fontOf("Arial", height);
    return f ? f->measure(text.data(), int(text.size())) : int(text.size()) * 7;
}

void drawControl(Canvas& c, const LauncherControl& k) {
    const int x1 = k.x + k.w, y1 = k.y + k.h;
    switch (k.kind) {
        case LauncherKind::Radio:
        case LauncherKind::Button:
        case LauncherKind::DefaultButton: {
            c.fill(k.x, k.y, x1, y1, k.checked ? kPressed : kFace);
            if (k.checked) c.edge(k.x, k.y, x1, y1, kShadow, kWhite);
            else c.edge(k.x, k.y, x1, y1, kWhite, kShadow);
            if (k.kind == LauncherKind::DefaultButton) c.edge(k.x - 1, k.y - 1, x1 + 1, y1 + 1, kBlack, kBlack);
            int w = textWidth(k.text);
            int shift = k.checked ? 1 : 0;
            plainText(c, k.x + (k.w - w) / 2 + shift, k.y + (k.h - 16) / 2 + shift, k.text, kBlack);
            return;
        }
        case LauncherKind::Edit: {
            c.fill(k.x, k.y, x1, y1, kWhite);
            c.edge(k.x, k.y, x1, y1, kShadow, kFace);
            std::string shown = k.text;
            while (!shown.empty() && textWidth(shown) > k.w - 8) shown.erase(0, 1);
            plainText(c, k.x + 3, k.y + 3, shown, kBlack);
            if (gLauncher.focus == k.id) {
                int cx = k.x + 4 + textWidth(shown);
                c.fill(cx, k.y + 3, cx + 1, y1 - 3, kBlack);
            }
            return;
        }
        case LauncherKind::List: {
            c.fill(k.x, k.y, x1, y1, kWhite);
            c.edge(k.x, k.y, x1, y1, kShadow, kFace);
            // The scroll bar's track at the right.
            c.fill(x1 - 17, k.y + 1, x1 - 1, y1 - 1, kFace);
            int rows = (k.h - 4) / kListLineH;
            for (int r = 0; r < rows && k.top + r < int(k.lines.size()); ++r) {
                int line = k.top + r;
                int y = k.y + 2 + r * kListLineH;
                bool sel = line == k.selected;
                if (sel) c.fill(k.x + 2, y, x1 - 18, y + kListLineH, kSelection);
                plainText(c, k.x + 4, y + 1, k.lines[size_t(line)], sel ? kWhite : kBlack);
            }
            return;
        }
    }
}

// The picked background, read once a run; a missing or bad file leaves a
// plain one.
struct BackgroundPicture {
    int number = -1;
    bool ok = false;
    LauncherPicture picture;
};
BackgroundPicture g_background;

// The launcher's picture numbers, picked by index 0-3.
constexpr int kBackgroundNumbers[4] = {156, 157, 160, 159};

void paintBackground(Canvas& c, uint8_t palette[256][3]) {
    const int pick = gLauncher.background;
    const int number = pick >= 0 && pick < 4 ? kBackgroundNumbers[pick] : -1;
    if (number != g_background.number) {
        g_background.number = number;
        g_background.ok = number >= 0 && loadLauncherPicture(number, g_background.picture);
    }
    if (g_background.ok) {
        // The window's own colours (entries below the plain shades) stay.
        showLauncherPicture(g_background.picture, kBackground, c.px, palette);
        return;
    }
    // A plain background: dark shades from top to bottom.
    for (int y = 0; y < kLauncherHeight; ++y) c.fill(0, y, kLauncherWidth, y + 1, uint8_t(kBackground + y * 32 / kLauncherHeight));
}

// ---- the window ----

void present() {
    std::vector<uint8_t> pixels;
    uint8_t rgb[256][3];
    paintLauncher(pixels, rgb);
    plat::PaletteEntry palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {rgb[i][0], rgb[i][1], rgb[i][2]};
    plat::presenter().present(pixels.data(), kLauncherWidth, kLauncherHeight, kLauncherWidth, palette, {});
}

// A picture of the window, as Ctrl+S takes one of the game's display.
void saveShot() {
    std::vector<uint8_t> pixels;
    uint8_t rgb[256][3];
    paintLauncher(pixels, rgb);
    xSaveScreenShotOf(pixels.data(), kLauncherWidth, kLauncherHeight, kLauncherWidth, rgb);
}

int probeScreen() { return 1100 + gLauncher.page; }

bool probeControl(int id, int32_t* x, int32_t* y) {
    const LauncherControl* c = findLauncherControl(id);
    if (!c) return false;
    *x = c->x + c->w / 2;
    *y = c->y + c->h / 2;
    return true;
}

int16_t g_pressed = 0;

void handle(const plat::HostEvent& ev) {
    switch (ev.type) {
        case plat::HostEventType::ButtonDown:
            if (ev.button == plat::kButtonLeft) {
                g_pressed = 0;
                for (const LauncherControl& c : gLauncher.controls)
                    if (c.contains(ev.x, ev.y)) g_pressed = c.id;
                launcherClick(ev.x, ev.y, plat::clock().ms());
            }
            break;
        case plat::HostEventType::ButtonUp:
            if (ev.button == plat::kButtonLeft && g_pressed) {
                const LauncherControl* c = findLauncherControl(g_pressed);
                int16_t id = g_pressed;
                g_pressed = 0;
                if (c && c->contains(ev.x, ev.y) && c->kind != LauncherKind::Edit && c->kind != LauncherKind::List)
                    launcherCommand(id);
            }
            break;
        case plat::HostEventType::Char:
            if (ev.ch == 19) saveShot();
            else launcherChar(ev.ch);
            break;
        case plat::HostEventType::KeyDown: launcherKey(ev.key); break;
        case plat::HostEventType::Close: endProgram(); break;
        default: break;
    }
}

}  // namespace

const char* loadLauncherString(int id) { return xLoadString(id); }

void setLauncherZoneSystem(ZoneSystem* system) { g_zoneSystem = system; }

void launcherPostMessage(uint32_t message, int32_t wparam, int32_t lparam) {
    gLauncher.posted.push_back({message, wparam, lparam});
}

void launcherSetTimer(uint32_t id, uint32_t periodMs) {
    launcherKillTimer(id);
    gLauncher.timers.push_back({id, periodMs, plat::clock().ms() + periodMs});
}

void launcherKillTimer(uint32_t id) {
    auto& ts = gLauncher.timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(), [id](const LauncherTimer& t) { return t.id == id; }), ts.end());
}

bool launcherDeliverDue(uint64_t nowMs) {
    LauncherState& l = gLauncher;
    bool any = false;
    // What the handlers post now waits for the next round.
    std::vector<LauncherPosted> posted;
    posted.swap(l.posted);
    for (const LauncherPosted& m : posted) {
        launcherWindowMessage(m.message, m.wparam, m.lparam);
        any = true;
    }
    std::vector<uint32_t> due;
    for (LauncherTimer& t : l.timers)
        if (int64_t(nowMs - t.dueMs) >= 0) {
            due.push_back(t.id);
            t.dueMs = nowMs + t.periodMs;
        }
    // A handler may kill a timer that is due after it.
    for (uint32_t id : due)
        if (std::any_of(l.timers.begin(), l.timers.end(), [id](const LauncherTimer& t) { return t.id == id; })) {
            launcherWindowMessage(xMSG_TIMER, int32_t(id), 0);
            any = true;
        }
    return any;
}

void launcherWindowMessage(uint32_t message, int32_t wparam, int32_t lparam) {
    LauncherState& l = gLauncher;
    switch (message) {
        case xMSG_PAINT:
            if (l.zone) l.zone->handleMessage(kZoneActive, 1, 0);
            present();
            return;
        case xMSG_ACTIVATE:
            if (wparam == 0 && l.zone) l.zone->handleMessage(kZoneActive, 0, 0);
            return;
        case xMSG_TIMER:
            if (l.zone) l.zone->handleMessage(xMSG_TIMER, wparam, lparam);
            if (uint32_t(wparam) == kLauncherTickTimer) launcherTimerTick();
            return;
        case kZoneStartMessage: startZone(); return;
        case kZoneResult:
        case kZoneUpdate: zoneAnswer(message, wparam, lparam); return;
        default: return;
    }
}

void resetLauncher() {
    dropZone();
    closeConnection();
    stopConnectSound();
    g_background = BackgroundPicture();
    gLauncher = LauncherState();
    g_pressed = 0;
}

LauncherControl* findLauncherControl(int id) {
    // The shown page's control wins over page 0's (none share an id).
    for (LauncherControl& c : gLauncher.controls)
        if (c.id == id) return &c;
    return nullptr;
}

void showLauncherPage(int page) {
    if (page == gLauncher.page || page < 1 || page > 6) return;
    auto& cs = gLauncher.controls;
    if (cs.empty()) {
        for (const ControlPlace& s : kControls)
            if (s.page == 0) {
                LauncherControl c;
                c.id = s.id;
                c.kind = s.kind;
                c.text = s.text;
                c.x = s.x, c.y = s.y, c.w = s.w, c.h = s.h;
                c.checked = s.id - kLaunch640 == gLauncher.resolution;
                cs.push_back(c);
            }
    }
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const LauncherControl& c) { return c.page != 0; }), cs.end());
    gLauncher.page = int16_t(page);
    gLauncher.focus = 0;
    if (page == 5) gLauncher.sessionLost = false;  // a waiting room of its own
    const bool host = gLauncher.isHost != 0;
    for (const ControlPlace& s : kControls) {
        if (s.page != page) continue;
        if (!host && (s.id == kLaunchGameName || s.id == kLaunchStartGame)) continue;
        LauncherControl c;
        c.id = s.id;
        c.kind = s.kind;
        c.page = int16_t(page);
        c.x = s.x, c.y = s.y, c.w = s.w, c.h = s.h;
        if (s.text) c.text = s.text;
        if (s.id == kLaunchPlayerName) c.text = gLauncher.playerName;
        if (s.id == kLaunchGameName) c.text = gLauncher.gameName;
        if (s.id == kLaunchMethods && !host) c.y = 130, c.h = 171;
        if (page == 5 && s.id == kLaunchCancel && !host) c.x = 132;
        if (c.kind == LauncherKind::Edit && !gLauncher.focus) gLauncher.focus = c.id;
        cs.push_back(c);
    }
    if (page == 3) {
        LauncherControl* list = findLauncherControl(kLaunchMethods);
        fillConnectionList(*list);
        if (list->lines.empty()) {
            xMessageBox("Error", "No legal connection methods were found", plat::kMbOk);
            showLauncherPage(1);
            return;
        }
        // The host types the game name; the list is a click away.
        if (host) gLauncher.focus = kLaunchGameName;
    }
}

void launcherCommand(int id) {
    LauncherState& l = gLauncher;
    switch (id) {
        case kLaunchSinglePlayer:
            if (l.page != 1) return;
            xNetSession.playerCount = 1;
            l.done = true;
            return;
        case kLaunchMultiPlayer:
            if (l.page == 1) showLauncherPage(2);
            return;
        case kLaunchOnlineService:
            if (l.page == 1) startOnlineService();
            return;
        case kLaunch640:
        case kLaunch800:
        case kLaunch1024:
            l.resolution = id - kLaunch640;
            for (LauncherControl& c : l.controls)
                if (c.kind == LauncherKind::Radio) c.checked = c.id == id;
            writeScreenChoice(l.resolution);
            xReadScreenIni();
            return;
        case kLaunchCreateGame:
        case kLaunchConnect:
            if (l.page != 2) return;
            readField(kLaunchPlayerName, l.playerName);
            saveNames();
            l.isHost = id == kLaunchCreateGame ? 1 : 0;
            showLauncherPage(3);
            return;
        case kLaunchCancel:
            switch (l.page) {
                case 2:
                    readField(kLaunchPlayerName, l.playerName);
                    saveNames();
                    showLauncherPage(1);
                    return;
                case 3:
                    if (l.isHost) {
                        readField(kLaunchGameName, l.gameName);
                        saveNames();
                    }
                    showLauncherPage(2);
                    return;
                case 4:
                    closeConnection();
                    showLauncherPage(3);
                    return;
                case 5:
                    leaveWaitingRoom();
                    closeConnection();
                    showLauncherPage(1);
                    return;
                default: return;
            }
        case kLaunchSelect:
            if (l.page != 3) return;
            if (l.isHost) {
                readField(kLaunchGameName, l.gameName);
                saveNames();
            }
            openConnection(-1);
            return;
        case kLaunchJoin:
            if (l.page == 4) joinSession(-1);
            return;
        case kLaunchStartGame:
            if (l.page == 5 && l.isHost) startHostedGame();
            return;
        case kLaunchMatchmaking:
            if (l.page == 1) startMatchmaking();
            return;
        default: return;
    }
}

void launcherChar(int ch) {
    LauncherState& l = gLauncher;
    if (ch == 13) {
        static const int16_t kDefaults[] = {0, kLaunchSinglePlayer, kLaunchCreateGame, kLaunchSelect, kLaunchJoin,
                                            kLaunchStartGame, 0};
        int16_t id = l.page >= 0 && l.page <= 6 ? kDefaults[l.page] : 0;
        if (id && findLauncherControl(id)) launcherCommand(id);
        return;
    }
    if (ch == 27) {
        if (l.page == 1) endProgram();
        else if (l.page >= 2 && l.page <= 5) launcherCommand(kLaunchCancel);
        return;
    }
    LauncherControl* field = findLauncherControl(l.focus);
    if (!field || field->kind != LauncherKind::Edit) return;
    if (ch == 8) {
        if (!field->text.empty()) field->text.pop_back();
    } else if (ch >= 32 && field->text.size() < tavr::kNetNameChars) {
        field->text.push_back(char(ch));
    }
}

void launcherKey(int vk) {
    LauncherControl* list = findLauncherControl(gLauncher.focus);
    if (!list || list->kind != LauncherKind::List || list->lines.empty()) return;
    const int kUp = 38, kDown = 40;
    if (vk == kUp && list->selected > 0) --list->selected;
    if (vk == kDown && list->selected + 1 < int(list->lines.size())) ++list->selected;
    int rows = (list->h - 4) / kListLineH;
    if (list->selected < list->top) list->top = list->selected;
    if (list->selected >= list->top + rows) list->top = list->selected - rows + 1;
}

void launcherListActivated(int id) {
    if (id == kLaunchMethods) launcherCommand(kLaunchSelect);
    if (id == kLaunchSessions) launcherCommand(kLaunchJoin);
}

void launcherClick(int x, int y, uint64_t ms) {
    LauncherState& l = gLauncher;
    for (LauncherControl& c : l.controls) {
        if (!c.contains(x, y)) continue;
        if (c.kind == LauncherKind::Edit) l.focus = c.id;
        if (c.kind != LauncherKind::List) return;
        l.focus = c.id;
        int line = c.top + (y - c.y - 2) / kListLineH;
        if (line < 0 || line >= int(c.lines.size()) || x >= c.x + c.w - 17) return;
        c.selected = line;
        bool twice = l.lastClickId == c.id && l.lastClickLine == line && ms - l.lastClickMs <= kDoubleClickMs;
        l.lastClickId = c.id;
        l.lastClickLine = line;
        l.lastClickMs = twice ? 0 : ms;
        if (twice) launcherListActivated(c.id);
        return;
    }
}

// The waiting room reads the network on every pass of the launcher's loop:
// what comes between two reads waits in the socket's buffer, and a flood
// that fills it would cost this machine the host's own datagrams.
static void launcherReadNetwork() {
    LauncherState& l = gLauncher;
    if (l.page == 5 && !l.receiving) {
        l.receiving = true;
        xNetReceive();
        l.receiving = false;
    }
}

// The waiting room of a lobby start (settings given): hosted, or joined
// (the player announces itself); false when no lobby settings are given.
// Settings that cannot start a session end the program with the reason.
static bool enterLobbyWaitingRoom() {
    LauncherState& l = gLauncher;
    char lobbyName[80] = {};
    if (xStartFromLobby(lobbyName, sizeof lobbyName) != 1) return false;
    const xLobbySettings* s = xLobbySettingsInUse();
    l.isHost = xNetSession.isHost ? 1 : 0;
    l.startWhen = s ? s->start : 0;
    if (!gCommandLine.nameGiven) {
        l.playerName = tavr::netName(lobbyName);
        saveNames();
    }
    l.joined.clear();
    showLauncherPage(5);
    if (l.isHost) {
        launcherPlayerJoined(l.playerName.c_str(), xNetSession.ownPlayerId);
    } else {
        uint8_t payload[36] = {};
        tavr::putU32(payload, uint32_t(xNetSession.ownPlayerId));
        std::strncpy(reinterpret_cast<char*>(payload + 4), l.playerName.c_str(), 31);
        xNetSession.xSend(-1, payload, sizeof payload, 1);
    }
    return true;
}

// The players of the waiting room the session has heard since their join:
// a seat that has not spoken yet may be a join nobody follows up, which the
// session frees soon.
static int heardPlayers() {
    const plat::Transport* t = xNetSession.transport;
    int n = 0;
    for (const LauncherPlayer& p : gLauncher.joined) n += !t || t->playerHeard(plat::PlayerId(p.id));
    return n;
}

void launcherTimerTick() {
    LauncherState& l = gLauncher;
    launcherReadNetwork();
    if (l.hostCancelled && l.transport) {
        l.hostCancelled = false;
        closeConnection();
    }
    // The session of the waiting room is gone (this machine was put out of
    // it, or the host no longer answers): the player is told, and the start
    // choice comes again.
    // A machine on its way out (the host turned it away) does not join again.
    if (l.page == 5 && !l.done && xNetSession.transport && !xNetSession.transport->inSession() &&
        !xShellQuitPending()) {
        // A lobby start's joiner (its seat freed before the game, as a seat
        // that said nothing in time is) joins again, a few times.
        const bool lobbyJoiner = xLobbySettingsInUse() && !l.isHost;
        closeConnection();
        if (lobbyJoiner && l.lobbyRejoins < kLobbyRejoins) {
            ++l.lobbyRejoins;
            xLog(0, "launcher: the session of the waiting room is lost; the lobby start joins again\n");
            if (enterLobbyWaitingRoom()) return;
        }
        xLog(0, "launcher: the session of the waiting room is lost\n");
        l.sessionLost = true;
        xMessageBox("Error", "The connection to the game is lost", plat::kMbOk | plat::kMbIconWarning);
        showLauncherPage(1);
        return;
    }
    // A lobby's host with `start=N` starts as soon as N players are in and
    // have been heard.
    if (l.page == 5 && l.isHost && l.startWhen > 0 && heardPlayers() >= l.startWhen && !l.done) startHostedGame();
}

void paintLauncher(std::vector<uint8_t>& pixels, uint8_t palette[256][3]) {
    std::memset(palette, 0, 256 * 3);
    const uint8_t fixed[][3] = {{0, 0, 0},       {255, 255, 255}, {212, 208, 200}, {128, 128, 128},
                                {255, 255, 200}, {200, 200, 200}, {0, 0, 128},     {160, 156, 150}};
    std::memcpy(palette, fixed, sizeof fixed);
    for (int i = 0; i < 32; ++i) {
        palette[kBackground + i][0] = uint8_t(24 + i * 2);
        palette[kBackground + i][1] = uint8_t(16 + i);
        palette[kBackground + i][2] = uint8_t(48 + i * 3);
    }
    pixels.assign(size_t(kLauncherWidth) * kLauncherHeight, kBlack);
    Canvas c{pixels};
    // The display's own draw: no generator of the game moves for a picture.
    if (gLauncher.background < 0) gLauncher.background = displayRoll(1, 4, -1);
    paintBackground(c, palette);
    const char* face = "Uncial ATT";
    const LauncherState& l = gLauncher;
    drawShadowText(c, 296, 10, loadLauncherString(20), face, 34, true, kGold);
    drawShadowText(c, 482, 100, "Screen Resolution", face, 14, true, kGold);
    const bool host = l.isHost != 0;
    switch (l.page) {
        case 2: drawShadowText(c, 52, 110, "Player Name:", face, 16, false, kGold); break;
        case 3:
            if (host) drawShadowText(c, 52, 101, "Game Name:", face, 16, false, kGold);
            drawShadowText(c, 182, host ? 136 : 100, "Select a Connection Method", face, 16, true, kGold);
            break;
        case 4:
            drawShadowText(c, 182, 100, l.searching ? "Searching for games..." : "Choose a game to connect to", face,
                           16, true, kGold);
            break;
        case 5:
            drawShadowText(c, 182, 100, host ? "Waiting for other players to join" : "Waiting for host to start game",
                           face, 16, true, kGold);
            for (size_t i = 0; i < l.joined.size() && i < size_t(kLauncherMaxJoined); ++i)
                drawShadowText(c, 182, 130 + 21 * int(i), l.joined[i].name + " has joined", face, 14, true, kGrey);
            break;
        case 6:
            drawShadowText(c, 182, 180, "Waiting for", face, 16, true, kGold);
            drawShadowText(c, 182, 205, "Kelvarn Zone...", face, 16, true, kGold);
            break;
        default: break;
    }
    for (const LauncherControl& k : l.controls) drawControl(c, k);
}

void closeLauncher() {
    stopConnectSound();
    dropZone();
    if (gLauncher.page == 5) leaveWaitingRoom();
    plat::Host& host = plat::host();
    host.setScreenProbe(nullptr);
    host.setControlProbe(nullptr);
    host.closeWindow();
}

int runLauncher(const char* gameName, const char* playerName) {
    LauncherState& l = gLauncher;
    l.gameName = tavr::netName(gameName ? gameName : "");
    l.playerName = tavr::netName(playerName ? playerName : "");
    if (const std::string why = launcherStartRefusal(); !why.empty()) {
        reportLauncherRefusal(why);
        return 17;
    }
    xNetSession.eventCallback = launcherNetEvent;
    gGameLog.setPlayerNames(launcherPlayerName);
    plat::setClockOverride(&systemClock());

    if (gCommandLine.nameGiven) {
        l.playerName = tavr::netName(gCommandLine.playerName);
        saveNames();
    }
    plat::Host& host = plat::host();
    if (!host.openBoxWindow(kLauncherWidth, kLauncherHeight, kTitle)) {
        restoreBackendClock();
        return 17;
    }
    startConnectSound();
    host.setScreenProbe(probeScreen);
    host.setControlProbe(probeControl);
    host.setCloseProbe(nullptr);

    l.resolution = readScreenChoice();
    readNetIni(l.gameName, l.playerName);

    if (!enterLobbyWaitingRoom()) showLauncherPage(1);

    launcherWindowMessage(xMSG_PAINT, 0, 0);
    l.lastTickMs = plat::clock().ms();
    while (!l.done) {
        plat::HostEvent ev;
        bool paint = false, refresh = false;
        while (!l.done && host.pollEvent(ev)) {
            // Input, exposure and activation repaint the window; leaving it
            // tells the online service that the launcher is inactive.
            if (ev.type == plat::HostEventType::FocusLost) launcherWindowMessage(xMSG_ACTIVATE, 0, 0);
            else paint = true;
            handle(ev);
        }
        if (xShellQuitPending()) endProgram();
        if (!l.done) launcherReadNetwork();
        if (const std::string why = launcherWaitRefusal(l); !why.empty()) {
            reportLauncherRefusal(why);
            closeLauncher();
            closeConnection();
            std::exit(reportAutoplayOutcome());
        }
        uint64_t now = plat::clock().ms();
        if (now - l.lastTickMs >= kTickMs) {
            l.lastTickMs = now;
            launcherWindowMessage(xMSG_TIMER, int32_t(kLauncherTickTimer), 0);
            refresh = true;
        }
        if (!l.done && launcherDeliverDue(now)) refresh = true;
        if (paint) launcherWindowMessage(xMSG_PAINT, 0, 0);
        else if (refresh) present();
        // In the waiting room the network is read every few milliseconds.
        if (!l.done) plat::clock().sleep(l.page == 5 ? 2 : 10);
    }

    if (l.endProgram) {
        closeLauncher();
        closeConnection();
        std::exit(0);
    }
    stopConnectSound();
    dropZone();
    l.posted.clear();
    l.timers.clear();
    host.setScreenProbe(nullptr);
    host.setControlProbe(nullptr);
    host.closeWindow();
    // One machine: a game as with SOLO, on the backend's clock again; a
    // network run keeps real time.
    if (xNetSession.playerCount <= 1) {
        closeConnection();
        xNetSession.xStartSolo();
        restoreBackendClock();
    }
    return 0;
}
