// The desktop presenter: the frame goes through the palette into a streaming
// texture that is scaled into the window with its aspect kept. The engine may
// present from its cursor thread, but the window may only be drawn from the
// thread that made it: a present composes the picture under a lock, and the
// main thread puts it on the screen at once or at its next event poll.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

class SdlPresenter final : public Presenter {
public:
    SdlPresenter();
    ~SdlPresenter() override;

    void present(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                 const CursorImage& cursor) override;
    uint64_t presentCount() const override { return count_; }

    // Main thread only from here on.
    // Draws into this window from now on; false with a message when no
    // renderer can be made for it.
    bool attach(SDL_Window* window, std::string* error);
    void detach();
    // Shows the picture handed over since the last flush, when it differs
    // from the one on the screen.
    void flush();
    // Shows the last picture again: the window was uncovered or resized.
    void redraw();
    // The renderer lost its textures (device reset): make them again.
    void resetTexture();

private:
    void draw();
    bool onMainThread() const { return std::this_thread::get_id() == main_; }

    std::thread::id main_;
    std::mutex mutex_;  // guards staged_, stagedW_, stagedH_, pending_
    std::vector<uint32_t> staged_;
    int stagedW_ = 0, stagedH_ = 0;
    bool pending_ = false;
    std::atomic<uint64_t> count_{0};

    std::vector<uint32_t> shown_;
    int shownW_ = 0, shownH_ = 0;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
};

}  // namespace plat
