#include "engine/platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/sdl/desktop_end.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_host.h"
#include "engine/platform/sdl/sdl_presenter.h"

namespace plat {

namespace {

class SdlBackend final : public Backend {
public:
    SdlBackend() : host_(presenter_), audio_(makeSdlAudio()) {}
    ~SdlBackend() override {
        // The sound device and the window go before SDL itself.
        audio_.reset();
        host_.closeWindow();
        // Without its connection SDL's video would wait on it for ever.
        if (!desktopLost()) SDL_Quit();
    }
    const char* name() const override { return "sdl"; }
    Clock& clock() override { return clock_; }
    Host& host() override { return host_; }
    Presenter& presenter() override { return presenter_; }
    Audio& audio() override { return *audio_; }
    void programEnding() override { noteProgramEnding(); }

private:
    SystemClock clock_;
    SdlPresenter presenter_;
    SdlHost host_;
    std::unique_ptr<Audio> audio_;
};

// SDL falls back on a video driver with no window (its "offscreen" one)
// when it reaches no desktop, and the game would then run where nobody sees
// it. Such a driver is taken only when SDL_VIDEODRIVER names it.
bool windowlessUnasked(const char* driver) {
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || !std::strstr(asked, driver);
}

}  // namespace

std::unique_ptr<Backend> createSdlBackend(std::string* error) {
    // Closing the window is the game's own question (it may refuse), so it
    // must not also end SDL's run behind the game's back.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that brings the window forward is a click in the game too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Interrupt and terminate signals are the program's own (desktop_end.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = std::string("the desktop (sdl) backend cannot start: ") + SDL_GetError() +
                     "; run with THN3_PLATFORM=headless";
        return nullptr;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); windowlessUnasked(driver)) {
        if (error) {
            const char* display = std::getenv("DISPLAY");
            *error = std::string("the desktop (sdl) backend cannot start: no desktop answered (DISPLAY=") +
                     (display ? display : "") + "; SDL offered only its windowless \"" + driver +
                     "\" driver); run with THN3_PLATFORM=headless";
        }
        SDL_Quit();
        return nullptr;
    }
    watchDesktopEnd();
    return std::make_unique<SdlBackend>();
}

}  // namespace plat
