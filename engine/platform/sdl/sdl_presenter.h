// The desktop presenter: the frame goes through the palette into a streaming
// texture that is scaled into the window with its aspect kept. Only what
// changed is converted and sent; nothing changed, nothing is sent. On the
// main thread a present converts straight into the texture. The engine may
// also present from its cursor thread, but the window may only be drawn from
// the thread that made it: such a present converts what changed into a
// picture kept on the side, under a lock, and the main thread sends those
// rectangles to the texture at its next event poll.
#pragma once
#include <atomic>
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
    void drawIntoPicture(const uint8_t* pixels, int pitch, const FrameRect& r);
    void draw();
    bool onMainThread() const { return std::this_thread::get_id() == main_; }

    std::thread::id main_;
    std::mutex mutex_;  // guards composer_, changed_, planned_ and pictureKept_
    FrameComposer composer_;
    std::vector<FrameRect> changed_;  // drawn into the picture, not yet in the texture
    std::vector<FrameRect> planned_;
    // The composer's picture holds the whole frame (presents on the main
    // thread draw straight into the texture and leave it behind).
    bool pictureKept_ = false;
    std::atomic<uint64_t> count_{0};
    std::atomic<uint64_t> uploads_{0};

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
};

}  // namespace plat
