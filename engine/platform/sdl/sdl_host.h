// The desktop host: one SDL window, full-screen on the desktop unless
// THN3_WINDOWED asks for a window, and its input in the engine's terms
// (logical pixels, Windows virtual keys, cp1252 characters).
#pragma once
#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "engine/platform/host.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace plat {

class SdlPresenter;

class SdlHost final : public Host {
public:
    explicit SdlHost(SdlPresenter& presenter);
    ~SdlHost() override;

    bool openWindow(int width, int height, const std::string& title) override;
    bool hasWindow() const override { return window_ != nullptr; }
    void closeWindow() override;
    void setTitle(const std::string& title) override;
    std::string title() const override { return title_; }
    void setIcon(int width, int height, const uint32_t* argb) override;
    void minimize() override;
    int messageBox(const std::string& caption, const std::string& text, int style) override;
    bool openBoxWindow(int width, int height, const std::string& title) override;
    void showSystemCursor(bool show) override;
    bool systemCursorShown() const override { return systemCursor_; }
    void setSystemCursor(SystemCursor shape) override;
    void pointerPosition(int32_t& x, int32_t& y) override;
    bool pollEvent(HostEvent& out) override;

private:
    void translate(const SDL_Event& e);
    void setPointer(int wx, int wy, HostEvent& ev);

    SdlPresenter& presenter_;
    SDL_Window* window_ = nullptr;
    int logicalW_ = 0, logicalH_ = 0;
    std::string title_;  // cp1252
    bool systemCursor_ = true;
    bool boxWindow_ = false;  // the window being opened is a box's
    std::vector<uint32_t> icon_;
    int iconW_ = 0, iconH_ = 0;
    void applyIcon();
    // The desktop's cursors, made when first asked for (Arrow, Hand, Wait).
    SDL_Cursor* cursors_[3] = {};
    // The cursor thread reads the pointer while the main thread polls.
    std::atomic<int32_t> px_{0}, py_{0};
    // One desktop event can give several (a key and the character it types).
    std::deque<HostEvent> ready_;
};

// THN3_WINDOWED set to anything but "" or "0" asks for a window.
bool windowedRequested();

}  // namespace plat
