// The desktop presenter: the frame goes through the palette into a streaming
// texture that is scaled into the window with its aspect kept. Only what
// changed is converted and sent; nothing changed, nothing is sent. On the
// main thread a present converts straight into the texture. The engine may
// also present from its cursor thread, but the window may only be drawn from
// the thread that made it: such a present copies the 8-bit rectangles that
// changed aside, under a lock, and the main thread converts them into the
// texture at its next event poll.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/presenter.h"
#include "engine/platform/sdl/frame_compose.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

class SdlPresenter final : public Presenter {
public:
    SdlPresenter();
    ~SdlPresenter() override;

    void present(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                 const CursorImage& cursor, const FrameChanges& changes = FrameChanges{}) override;
    uint64_t presentCount() const override { return count_; }

    // Main thread only from here on.
    // Draws into this window from now on; false with a message when no
    // renderer can be made for it.
    bool attach(SDL_Window* window, std::string* error);
    void detach();
    // Sends what changed since the last flush to the texture and shows it;
    // nothing when nothing changed.
    void flush();
    // Rectangles sent to the texture so far (the whole picture counts once).
    uint64_t uploadCount() const { return uploads_; }
    // Shows the last picture again: the window was uncovered or resized.
    void redraw();
    // The renderer lost its textures (device reset): make them again.
    void resetTexture();

private:
    // With mutex_ held.
    bool sendChanges();
    bool makeTexture();
    bool textureFits() const;
    bool drawIntoTexture(const uint8_t* pixels, int pitch, const FrameRect& r);
    void keepOnSide(const uint8_t* pixels, int pitch, const FrameRect& r);
    void releaseSide();
    void draw();
    bool onMainThread() const { return std::this_thread::get_id() == main_; }

    std::thread::id main_;
    std::mutex mutex_;  // guards composer_, planned_ and the side copy
    FrameComposer composer_;
    std::vector<FrameRect> planned_;
    // A present from another thread (or before the window) copies the 8-bit
    // rectangles it planned aside; the main thread draws them into the
    // texture at its next poll and lets the copy go.
    std::unique_ptr<uint8_t[]> side_;
    int sideW_ = 0, sideH_ = 0;
    bool sideWhole_ = false;           // the copy holds the whole frame
    std::vector<FrameRect> changed_;  // in the side copy, not yet in the texture
    std::atomic<uint64_t> count_{0};
    std::atomic<uint64_t> uploads_{0};

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
};

}  // namespace plat
