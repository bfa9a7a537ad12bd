// The desktop presenter: the frame goes through the palette into the window,
// scaled with its aspect kept. With a graphics card it goes into a streaming
// texture that the card scales into the window. Without one it goes into the
// window's own pixels: at the window's size straight from the 8-bit frame in
// one pass, at any other size through a 32-bit picture scaled into it; an
// 8-bit copy of the frame is kept there (a quarter of the pixels' bytes), so
// a window whose pixels were lost (resized, made again) is drawn again
// whole. Only what changed is converted and sent; nothing changed, nothing
// is sent. On the main thread a present converts straight into the texture
// or the window. The engine may also present from its cursor thread, but the
// window may only be drawn from the thread that made it: such a present
// copies the 8-bit rectangles that changed aside, under a lock, and the main
// thread converts them at its next event poll.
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
struct SDL_Surface;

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
    // Sends what changed since the last flush to the window and shows it;
    // nothing when nothing changed.
    void flush();
    // Rectangles sent to the texture or the window so far (the whole picture
    // counts once).
    uint64_t uploadCount() const { return uploads_; }
    // Shows the last picture again: the window was uncovered or resized.
    void redraw();
    // The renderer lost its textures (device reset): make them again.
    void resetTexture();
    // Whether the frame goes into the window's own pixels (no graphics card).
    bool intoWindowPixels() const { return window_ && !renderer_; }

private:
    // With mutex_ held.
    bool sendChanges();
    bool makeTexture();
    bool textureFits() const;
    bool drawIntoTexture(const uint8_t* pixels, int pitch, const FrameRect& r);
    void keepOnSide(const uint8_t* pixels, int pitch, const FrameRect& r);
    void releaseSide();
    void draw();
    // The window's own pixels (no renderer), with mutex_ held.
    void keepInFrame(const uint8_t* pixels, int pitch, const FrameRect& r);
    bool takeSide();
    bool drawIntoWindow();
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

    // Without a renderer: the 8-bit frame the window shows, the rectangles
    // of it not yet in the window, the window's pixels they were drawn into
    // last (another surface, or another size, is drawn whole) and, for a
    // window of another size than the frame, the 32-bit picture scaled into it.
    std::unique_ptr<uint8_t[]> frame_;
    int frameW_ = 0, frameH_ = 0;
    std::vector<FrameRect> pending_;
    SDL_Surface* shownOn_ = nullptr;
    int shownW_ = 0, shownH_ = 0;
    SDL_Surface* scaled_ = nullptr;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
};

}  // namespace plat
