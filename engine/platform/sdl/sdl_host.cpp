#include "engine/platform/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/cp1252.h"
#include "engine/platform/sdl/desktop_end.h"
#include "engine/platform/sdl/letterbox.h"
#include "engine/platform/sdl/sdl_keys.h"
#include "engine/platform/sdl/sdl_presenter.h"

namespace plat {

bool windowedRequested() {
    const char* v = std::getenv("THN3_WINDOWED");
    return v && *v && std::strcmp(v, "0") != 0;
}

SdlHost::SdlHost(SdlPresenter& presenter) : presenter_(presenter) {}

SdlHost::~SdlHost() {
    closeWindow();
    for (SDL_Cursor*& c : cursors_) {
        if (c && !desktopLost()) SDL_FreeCursor(c);
        c = nullptr;
    }
}

bool SdlHost::openWindow(int width, int height, const std::string& title) {
    closeWindow();
    if (width <= 0 || height <= 0 || desktopLost()) return false;
    title_ = title;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (!boxWindow_) flags |= SDL_WINDOW_RESIZABLE;
    if (!boxWindow_ && !windowedRequested()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(cp1252ToUtf8(title_).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        std::fprintf(stderr, "sdl: no window: %s\n", SDL_GetError());
        return false;
    }
    std::string error;
    if (!presenter_.attach(window_, &error)) {
        std::fprintf(stderr, "sdl: %s\n", error.c_str());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    adoptWindowDesktop(window_);
    if (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) coverScreenUnmanaged(window_);
    logicalW_ = width;
    logicalH_ = height;
    // Full screen the window is never smaller than the screen; in a window a
    // smaller size would only make the picture unreadable.
    if (!boxWindow_) SDL_SetWindowMinimumSize(window_, width / 2, height / 2);
    SDL_ShowCursor(systemCursor_ ? SDL_ENABLE : SDL_DISABLE);
    applyIcon();
    SDL_StartTextInput();
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    HostEvent unused;
    setPointer(wx, wy, unused);
    return true;
}

void SdlHost::closeWindow() {
    if (!window_) return;
    presenter_.detach();
    // A window on a lost desktop is gone with it.
    if (!desktopLost()) SDL_DestroyWindow(window_);
    window_ = nullptr;
    ready_.clear();
}

void SdlHost::setTitle(const std::string& title) {
    title_ = title;
    if (window_ && !desktopLost()) SDL_SetWindowTitle(window_, cp1252ToUtf8(title_).c_str());
}

void SdlHost::minimize() {
    if (window_ && !desktopLost()) SDL_MinimizeWindow(window_);
}

// SDL draws its X box in a child process it forks from this one. GCC's
// AddressSanitizer runtime (libasan of GCC 12) keeps its allocator's locks
// across fork() as they are: a box forked while another thread is inside
// malloc (a Mesa worker storing a compiled shader, the cursor thread) has a
// child that waits for that lock for ever before its box shows, and the
// program with it. Built with it, the engine shows its own box; the players'
// builds show the desktop's.
#if defined(__SANITIZE_ADDRESS__)
#define THN3_FORKED_BOX_UNSAFE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define THN3_FORKED_BOX_UNSAFE 1
#endif
#endif

int SdlHost::messageBox(const std::string& caption, const std::string& text, int style) {
    // Return answers the first button, Escape (or closing the box) the last.
    if (desktopLost()) return kBoxNotShown;
#ifdef THN3_FORKED_BOX_UNSAFE
    (void)caption;
    (void)text;
    (void)style;
    std::fprintf(stderr, "sdl: no message box: SDL's forked box is left out of the address-sanitizer build\n");
    return kBoxNotShown;
#else
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    auto add = [&](int id, const char* label, Uint32 flags) { buttons[count++] = {flags, id, label}; };
    int dismissed;
    int buttonSet = style & kMbButtons;
    if (buttonSet == kMbYesNo) {
        add(kIdYes, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(kIdNo, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        dismissed = kIdNo;
    } else if (buttonSet == kMbOkCancel) {
        add(kIdOk, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(kIdCancel, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        dismissed = kIdCancel;
    } else {
        add(kIdOk, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        dismissed = kIdOk;
    }
    std::string utfCaption = cp1252ToUtf8(caption), utfText = cp1252ToUtf8(text);
    SDL_MessageBoxData box{};
    box.flags = ((style & kMbIcons) == kMbIconWarning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION) |
                SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // SDL places a box over its parent window by the window's place within
    // its parent, taken as a place within a frame: a window no window
    // manager framed (its parent is the root) would have its place counted
    // twice, and the box could open off the screen. Such a box goes to the
    // middle of the screen instead.
    box.window = windowFramedByDesktop(window_) ? window_ : nullptr;
    box.title = utfCaption.c_str();
    box.message = utfText.c_str();
    box.numbuttons = count;
    box.buttons = buttons;
    // The box takes the pointer: show the desktop's own over our window.
    if (window_ && !systemCursor_) SDL_ShowCursor(SDL_ENABLE);
    int answer = -1;
    setInDesktopBox(true);
    int shown = SDL_ShowMessageBox(&box, &answer);
    setInDesktopBox(false);
    if (window_ && !systemCursor_) SDL_ShowCursor(SDL_DISABLE);
    if (shown != 0) {
        // No desktop, or one without the X core fonts SDL's box draws with:
        // the engine shows its own box.
        std::fprintf(stderr, "sdl: no message box: %s\n", SDL_GetError());
        return kBoxNotShown;
    }
    return answer < 0 ? dismissed : answer;
#endif
}

void SdlHost::setIcon(int width, int height, const uint32_t* argb) {
    if (width <= 0 || height <= 0 || !argb) return;
    icon_.assign(argb, argb + size_t(width) * size_t(height));
    iconW_ = width;
    iconH_ = height;
    applyIcon();
}

void SdlHost::applyIcon() {
    if (!window_ || icon_.empty()) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon_.data(), iconW_, iconH_, 32, iconW_ * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

void SdlHost::setSystemCursor(SystemCursor shape) {
    static constexpr SDL_SystemCursor kShapes[3] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                                    SDL_SYSTEM_CURSOR_WAIT};
    size_t i = size_t(shape);
    if (i >= 3 || desktopLost()) return;
    if (!cursors_[i]) cursors_[i] = SDL_CreateSystemCursor(kShapes[i]);
    // A desktop without that shape keeps the cursor it shows.
    if (cursors_[i]) SDL_SetCursor(cursors_[i]);
}

bool SdlHost::openBoxWindow(int width, int height, const std::string& title) {
    boxWindow_ = true;
    bool ok = openWindow(width, height, title);
    boxWindow_ = false;
    return ok;
}

void SdlHost::showSystemCursor(bool show) {
    systemCursor_ = show;
    if (window_ && !desktopLost()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHost::pointerPosition(int32_t& x, int32_t& y) {
    x = px_;
    y = py_;
}

void SdlHost::setPointer(int wx, int wy, HostEvent& ev) {
    int ww = logicalW_, wh = logicalH_;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    int32_t lx = 0, ly = 0;
    windowToLogical(letterbox(logicalW_, logicalH_, ww, wh), logicalW_, logicalH_, wx, wy, lx, ly);
    px_ = lx;
    py_ = ly;
    ev.x = lx;
    ev.y = ly;
}

void SdlHost::translate(const SDL_Event& e) {
    HostEvent ev;
    switch (e.type) {
        case SDL_QUIT:
            ev.type = HostEventType::Close;
            ready_.push_back(ev);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: ev.type = HostEventType::Close; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = HostEventType::FocusGained; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = HostEventType::FocusLost; break;
                case SDL_WINDOWEVENT_EXPOSED:
                    presenter_.redraw();
                    ev.type = HostEventType::Expose;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: presenter_.redraw(); break;
                default: break;
            }
            if (ev.type != HostEventType::None) ready_.push_back(ev);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            presenter_.resetTexture();
            ev.type = HostEventType::Expose;
            ready_.push_back(ev);
            break;
        case SDL_MOUSEMOTION:
            ev.type = HostEventType::PointerMove;
            ev.mods = hostModsOf(uint16_t(SDL_GetModState()), e.motion.state);
            setPointer(e.motion.x, e.motion.y, ev);
            ready_.push_back(ev);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.button = hostButtonOf(e.button.button);
            if (!ev.button) break;
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? HostEventType::ButtonDown : HostEventType::ButtonUp;
            ev.mods = hostModsOf(uint16_t(SDL_GetModState()), SDL_GetMouseState(nullptr, nullptr));
            setPointer(e.button.x, e.button.y, ev);
            ready_.push_back(ev);
            break;
        case SDL_MOUSEWHEEL:
            // At the pointer; a turn away from the user scrolls up, whatever
            // way round the desktop reports it.
            ev.type = HostEventType::Wheel;
            ev.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            ev.mods = hostModsOf(uint16_t(SDL_GetModState()), SDL_GetMouseState(nullptr, nullptr));
            ev.x = px_;
            ev.y = py_;
            if (ev.wheel != 0) ready_.push_back(ev);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            ev.key = virtualKeyOf(e.key.keysym);
            ev.mods = hostModsOf(e.key.keysym.mod, SDL_GetMouseState(nullptr, nullptr));
            ev.x = px_;
            ev.y = py_;
            if (ev.key) {
                ev.type = e.type == SDL_KEYDOWN ? HostEventType::KeyDown : HostEventType::KeyUp;
                ready_.push_back(ev);
            }
            if (e.type == SDL_KEYDOWN) {
                if (uint8_t c = controlCharOf(e.key.keysym)) {
                    ev.type = HostEventType::Char;
                    ev.ch = c;
                    ready_.push_back(ev);
                }
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (char c : utf8ToCp1252(e.text.text)) {
                unsigned char u = static_cast<unsigned char>(c);
                // Control characters come from key presses (above), never twice.
                if (u < 0x20 || u == 0x7F) continue;
                ev.type = HostEventType::Char;
                ev.ch = u;
                ev.x = px_;
                ev.y = py_;
                ready_.push_back(ev);
            }
            break;
        default: break;
    }
}

bool SdlHost::pollEvent(HostEvent& out) {
    // A signal or the desktop's loss: the same road as the close box.
    if (takeEndRequest()) {
        HostEvent close;
        close.type = HostEventType::Close;
        ready_.push_back(close);
    }
    if (!desktopLost()) {
        presenter_.flush();
        SDL_Event e;
        while (ready_.empty() && SDL_PollEvent(&e)) translate(e);
    }
    if (ready_.empty()) return false;
    out = ready_.front();
    ready_.pop_front();
    return true;
}

}  // namespace plat
