// The desktop backend in this process on SDL's display-less video driver:
// desktop events come out of the host in the engine's terms, and a frame
// presented from another thread reaches the window, scaled and letterboxed,
// at the main thread's next poll.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/message_box.h"
#include "engine/platform/backend.h"
#include "engine/platform/sdl/sdl_presenter.h"

namespace {

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("THN3_WINDOWED", "1", 1);
        plat::shutdownBackend();
        std::string error;
        ASSERT_TRUE(plat::initBackend("sdl", &error)) << error;
        ASSERT_TRUE(plat::host().openWindow(640, 480, "T\xE9st"));
        for (Uint32 id = 1; id < 16 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
        ASSERT_NE(window_, nullptr);
        // A bigger window: scale 2 with 32 rows of bar above and below.
        SDL_SetWindowSize(window_, 1280, 1024);
        plat::HostEvent ev;
        while (plat::host().pollEvent(ev)) {
        }
    }
    void TearDown() override {
        plat::shutdownBackend();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("THN3_WINDOWED");
    }
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // A shown 2 x 2 cursor of colour 3 at (100, 50), its last pixel keyed.
    static plat::CursorImage arrowCursor() {
        static uint8_t arrow[4] = {3, 3, 3, 11};
        plat::CursorImage cursor;
        cursor.pixels = arrow;
        cursor.width = cursor.height = cursor.pitch = 2;
        cursor.x = 100;
        cursor.y = 50;
        cursor.visible = true;
        return cursor;
    }
    // Every host event now waiting.
    static std::vector<plat::HostEvent> drain() {
        std::vector<plat::HostEvent> out;
        plat::HostEvent ev;
        while (plat::host().pollEvent(ev)) out.push_back(ev);
        return out;
    }
    // What the window shows at (x, y), through its renderer or, without one,
    // from its own pixels.
    uint32_t pixel(int x, int y) {
        uint32_t p = 0;
        SDL_Rect one{x, y, 1, 1};
        if (SDL_Renderer* r = SDL_GetRenderer(window_))
            return SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0 ? 0xDEAD : p & 0xFFFFFF;
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0xDEAD;
        if (SDL_ConvertPixels(1, 1, s->format->format,
                              static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) +
                                  size_t(x) * s->format->BytesPerPixel,
                              s->pitch, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0)
            return 0xDEAD;
        return p & 0xFFFFFF;
    }
    SDL_Window* window_ = nullptr;
};

TEST_F(SdlBackendTest, DesktopEventsArriveInTheEngineTerms) {
    using plat::HostEventType;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 641;
    e.motion.y = 513;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 1;
    e.button.y = 10;  // on the bar above: held to the top row
    push(e);
    push(key(SDL_KEYDOWN, SDLK_RETURN));
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "\xC3\xA9\xE2\x82\xAC\xCE\xA9");  // e-acute, euro, omega
    push(e);
    push(key(SDL_KEYDOWN, SDLK_PAUSE));
    push(key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL));
    push(key(SDL_KEYUP, SDLK_LSHIFT));
    push(key(SDL_KEYDOWN, SDLK_VOLUMEUP));
    push(window(SDL_WINDOWEVENT_FOCUS_LOST));
    push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(window(SDL_WINDOWEVENT_EXPOSED));
    push(window(SDL_WINDOWEVENT_CLOSE));
    e = SDL_Event{};
    e.type = SDL_QUIT;
    push(e);

    std::vector<plat::HostEvent> got = drain();
    struct Want {
        HostEventType type;
        int32_t a, b;  // x and y, key, or character
    };
    const Want want[] = {
        {HostEventType::PointerMove, 320, 240}, {HostEventType::ButtonDown, 0, 0},
        {HostEventType::KeyDown, 13, 0},        {HostEventType::Char, 13, 0},
        {HostEventType::Char, 0xE9, 0},         {HostEventType::Char, 0x80, 0},
        {HostEventType::KeyDown, 19, 0},        {HostEventType::Char, 19, 0},
        {HostEventType::KeyDown, 65, 0},        {HostEventType::Char, 1, 0},
        {HostEventType::KeyUp, 16, 0},          {HostEventType::FocusLost, 0, 0},
        {HostEventType::FocusGained, 0, 0},     {HostEventType::Expose, 0, 0},
        {HostEventType::Close, 0, 0},           {HostEventType::Close, 0, 0},
    };
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, want[i].type);
        switch (want[i].type) {
            case HostEventType::PointerMove:
            case HostEventType::ButtonDown:
                EXPECT_EQ(got[i].x, want[i].a);
                EXPECT_EQ(got[i].y, want[i].b);
                break;
            case HostEventType::KeyDown:
            case HostEventType::KeyUp: EXPECT_EQ(got[i].key, want[i].a); break;
            case HostEventType::Char: EXPECT_EQ(got[i].ch, want[i].a); break;
            default: break;
        }
    }
    EXPECT_EQ(got[1].button, plat::kButtonRight);
    EXPECT_EQ(got[9].mods & plat::kModCtrl, uint32_t(plat::kModCtrl));
    // The cursor thread reads the last position.
    int32_t px = -1, py = -1;
    plat::host().pointerPosition(px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
}

TEST_F(SdlBackendTest, AFrameFromAnotherThreadShowsAtTheNextPoll) {
    std::vector<uint8_t> frame(640 * 480, 1);
    for (int x = 0; x < 640; ++x) frame[size_t(479) * 640 + size_t(x)] = 2;  // the bottom row
    plat::PaletteEntry palette[256] = {};
    palette[1] = {10, 20, 30};
    palette[2] = {200, 100, 50};
    palette[3] = {255, 255, 255};
    plat::CursorImage cursor = arrowCursor();

    uint64_t before = plat::presenter().presentCount();
    std::thread painter([&] { plat::presenter().present(frame.data(), 640, 480, 640, palette, cursor); });
    painter.join();
    EXPECT_EQ(plat::presenter().presentCount(), before + 1);
    drain();  // the main thread's poll puts it on the screen
    auto at = [&](int lx, int ly) { return pixel(2 * lx + 1, 32 + 2 * ly + 1); };
    EXPECT_EQ(pixel(5, 5), 0x000000u) << "the bar above";
    EXPECT_EQ(pixel(1279, 1000), 0x000000u) << "the bar below";
    EXPECT_EQ(at(0, 0), 0x0A141Eu);
    EXPECT_EQ(at(639, 479), 0xC86432u);
    EXPECT_EQ(at(100, 50), 0xFFFFFFu) << "the cursor";
    EXPECT_EQ(at(101, 51), 0x0A141Eu) << "the cursor's key colour shows the frame";
    EXPECT_EQ(pixel(2 * 100, 32 + 2 * 50), 0xFFFFFFu) << "a screen pixel is 2 x 2 window pixels";
    EXPECT_EQ(pixel(2 * 102, 32 + 2 * 50), 0x0A141Eu);
}

TEST_F(SdlBackendTest, OnlyWhatChangedIsSentToTheWindow) {
    auto* presenter = dynamic_cast<plat::SdlPresenter*>(&plat::presenter());
    ASSERT_NE(presenter, nullptr);
    std::vector<uint8_t> frame(640 * 480, 1);
    plat::PaletteEntry palette[256] = {};
    palette[1] = {10, 20, 30};
    palette[4] = {0, 200, 0};
    auto at = [&](int lx, int ly) { return pixel(2 * lx + 1, 32 + 2 * ly + 1); };
    presenter->present(frame.data(), 640, 480, 640, palette, plat::CursorImage{});
    uint64_t sent = presenter->uploadCount();

    presenter->present(frame.data(), 640, 480, 640, palette, plat::CursorImage{}, {nullptr, 0, false});
    EXPECT_EQ(presenter->uploadCount(), sent) << "an unchanged frame sends nothing";

    for (int y = 100; y < 110; ++y)
        for (int x = 200; x < 300; ++x) frame[size_t(y) * 640 + size_t(x)] = 4;
    frame[0] = 4;  // written but not reported: the window keeps the old pixel
    plat::FrameRect written{200, 100, 300, 110};
    presenter->present(frame.data(), 640, 480, 640, palette, plat::CursorImage{}, {&written, 1, false});
    EXPECT_EQ(presenter->uploadCount(), sent + 1);
    EXPECT_EQ(at(250, 105), 0x00C800u);
    EXPECT_EQ(at(199, 105), 0x0A141Eu);
    EXPECT_EQ(at(0, 0), 0x0A141Eu);

    palette[1] = {255, 255, 255};  // a new palette: the whole frame again
    presenter->present(frame.data(), 640, 480, 640, palette, plat::CursorImage{}, {nullptr, 0, false});
    EXPECT_EQ(presenter->uploadCount(), sent + 2);
    EXPECT_EQ(at(0, 0), 0x00C800u);
    EXPECT_EQ(at(639, 479), 0xFFFFFFu);

    // From another thread the change waits for the main thread's poll; what
    // the main thread drew before stays.
    frame[size_t(400) * 640 + 600] = 4;
    plat::FrameRect dot{600, 400, 601, 401};
    std::thread painter(
        [&] { presenter->present(frame.data(), 640, 480, 640, palette, plat::CursorImage{}, {&dot, 1, false}); });
    painter.join();
    EXPECT_EQ(at(600, 400), 0xFFFFFFu);
    drain();
    EXPECT_EQ(at(600, 400), 0x00C800u);
    EXPECT_EQ(at(250, 105), 0x00C800u);
    EXPECT_EQ(at(601, 400), 0xFFFFFFu);
}

// Without a graphics card, at the window's own size the frame goes straight
// into the window's pixels, only what changed; a window that changes size
// is drawn again whole from the frame it keeps, with no new present.
TEST_F(SdlBackendTest, AtTheWindowsSizeTheFrameGoesStraightIntoItsPixels) {
    auto* presenter = dynamic_cast<plat::SdlPresenter*>(&plat::presenter());
    ASSERT_NE(presenter, nullptr);
    ASSERT_TRUE(presenter->intoWindowPixels()) << "the display-less driver has no graphics card";
    SDL_SetWindowSize(window_, 640, 480);
    drain();
    std::vector<uint8_t> frame(640 * 480, 1);
    plat::PaletteEntry palette[256] = {};
    palette[1] = {10, 20, 30};
    palette[3] = {255, 255, 255};
    palette[4] = {0, 200, 0};
    plat::CursorImage cursor = arrowCursor();
    presenter->present(frame.data(), 640, 480, 640, palette, cursor);
    EXPECT_EQ(pixel(0, 0), 0x0A141Eu);
    EXPECT_EQ(pixel(639, 479), 0x0A141Eu);
    EXPECT_EQ(pixel(100, 50), 0xFFFFFFu) << "the cursor";
    EXPECT_EQ(pixel(101, 51), 0x0A141Eu) << "the cursor's key colour shows the frame";

    uint64_t sent = presenter->uploadCount();
    for (int y = 20; y < 25; ++y)
        for (int x = 10; x < 30; ++x) frame[size_t(y) * 640 + size_t(x)] = 4;
    frame[size_t(479) * 640 + 639] = 4;  // written but not reported
    plat::FrameRect written{10, 20, 30, 25};
    presenter->present(frame.data(), 640, 480, 640, palette, cursor, {&written, 1, false});
    EXPECT_EQ(presenter->uploadCount(), sent + 1);
    EXPECT_EQ(pixel(10, 20), 0x00C800u);
    EXPECT_EQ(pixel(29, 24), 0x00C800u);
    EXPECT_EQ(pixel(30, 24), 0x0A141Eu);
    EXPECT_EQ(pixel(9, 20), 0x0A141Eu);
    EXPECT_EQ(pixel(639, 479), 0x0A141Eu);

    cursor.x = 300;  // the old place shows the frame again, the new the cursor
    presenter->present(frame.data(), 640, 480, 640, palette, cursor, {nullptr, 0, false});
    EXPECT_EQ(presenter->uploadCount(), sent + 3);
    EXPECT_EQ(pixel(100, 50), 0x0A141Eu);
    EXPECT_EQ(pixel(300, 50), 0xFFFFFFu);

    // Twice the size: scale 2 with 32 rows of bar above and below.
    SDL_SetWindowSize(window_, 1280, 1024);
    drain();
    auto at = [&](int lx, int ly) { return pixel(2 * lx + 1, 32 + 2 * ly + 1); };
    EXPECT_EQ(pixel(5, 5), 0x000000u) << "the bar above";
    EXPECT_EQ(at(10, 20), 0x00C800u);
    EXPECT_EQ(at(300, 50), 0xFFFFFFu);
    EXPECT_EQ(at(100, 50), 0x0A141Eu);
    EXPECT_EQ(at(639, 479), 0x0A141Eu);

    // The frame's size again: drawn straight in once more, all of it.
    SDL_SetWindowSize(window_, 640, 480);
    drain();
    EXPECT_EQ(pixel(0, 0), 0x0A141Eu);
    EXPECT_EQ(pixel(29, 24), 0x00C800u);
    EXPECT_EQ(pixel(300, 50), 0xFFFFFFu);
    EXPECT_EQ(pixel(301, 51), 0x0A141Eu);
}

// Without a desktop SDL shows no box: the host says so instead of making up
// an answer, and the engine's own box appears in the window and takes the
// key that answers it.
TEST_F(SdlBackendTest, WithoutADesktopBoxTheEnginesOwnIsShownInTheWindow) {
    EXPECT_EQ(plat::host().messageBox("Caption", "Text", plat::kMbYesNo), plat::kBoxNotShown);
    EXPECT_EQ(plat::host().messageBox("Caption", "Text", plat::kMbOk), plat::kBoxNotShown);

    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_EQ(xMessageBox("Caption", "Text", plat::kMbYesNo), plat::kIdNo);
    push(key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_EQ(xMessageBox("Caption", "Text", plat::kMbYesNo), plat::kIdYes);
    EXPECT_EQ(plat::host().title(), "T\xE9st") << "the window's title again";
    // The box's face, left of its text, scale 2 below 32 rows of bar.
    xOwnBoxLayout l = xLayOutOwnBox("Text", plat::kMbYesNo, true);
    int x = (640 - l.width) / 2 + 6, y = (480 - l.height) / 2 + l.captionHeight + 6;
    EXPECT_EQ(pixel(2 * x, 32 + 2 * y), 0xD4D0C8u);
    EXPECT_EQ(pixel(2 * 5, 32 + 2 * 5), 0x000000u) << "black around it";
}

// Where no desktop answers, SDL would fall back on a driver with no window
// and the game would run unseen: the backend refuses that driver unless
// SDL_VIDEODRIVER asks for it by name.
TEST(SdlBackendStart, NoDesktopEndsWithAReasonUnlessAWindowlessDriverIsAskedFor) {
    struct Saved {
        std::string name;
        const char* value;
        std::string kept;
    };
    std::vector<Saved> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v, v ? v : ""});
    }
    // A display nobody serves.
    int n = 199;
    while (n < 999 && access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0) ++n;
    setenv("DISPLAY", (":" + std::to_string(n)).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case {
        const char* asked;
        bool starts;
    } cases[] = {{nullptr, false}, {"offscreen", true}, {"dummy", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "(none asked)");
        if (c.asked)
            setenv("SDL_VIDEODRIVER", c.asked, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        plat::shutdownBackend();
        std::string error;
        EXPECT_EQ(plat::initBackend("sdl", &error), c.starts) << error;
        if (!c.starts) {
            EXPECT_NE(error.find("no desktop answered"), std::string::npos) << error;
            EXPECT_NE(error.find("THN3_PLATFORM=headless"), std::string::npos) << error;
        }
        plat::shutdownBackend();
    }
    for (const Saved& s : saved)
        if (s.value)
            setenv(s.name.c_str(), s.kept.c_str(), 1);
        else
            unsetenv(s.name.c_str());
}

}  // namespace
