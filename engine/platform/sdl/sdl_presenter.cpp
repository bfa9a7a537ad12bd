#include "engine/platform/sdl/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/platform/sdl/desktop_end.h"
#include "engine/platform/sdl/letterbox.h"

namespace plat {

SdlPresenter::SdlPresenter() : main_(std::this_thread::get_id()) {}

SdlPresenter::~SdlPresenter() { detach(); }

void SdlPresenter::present(const uint8_t* pixels, int width, int height, int pitch,
                           const PaletteEntry palette[256], const CursorImage& cursor, const FrameChanges& changes) {
    // Nothing can be shown on a lost desktop (and SDL would wait on it).
    if (desktopLost()) return;
    bool drawn = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (intoWindowPixels()) {
            // From any thread into the kept frame; the main thread then draws
            // it into the window, another thread's present at the next poll.
            takeSide();
            planned_.clear();
            composer_.plan(pixels, width, height, pitch, palette, cursor, changes, planned_);
            for (const FrameRect& r : planned_) keepInFrame(pixels, pitch, r);
            if (onMainThread()) drawIntoWindow();
        } else if (onMainThread() && renderer_) {
            // What an earlier present from another thread left goes first,
            // drawn as that present planned it.
            drawn = sendChanges();
            planned_.clear();
            composer_.plan(pixels, width, height, pitch, palette, cursor, changes, planned_);
            if (!textureFits()) {
                // A new texture holds nothing: this present draws all of it.
                makeTexture();
                composer_.invalidate();
                planned_.clear();
                composer_.plan(pixels, width, height, pitch, palette, cursor, changes, planned_);
                drawn = true;
            }
            for (const FrameRect& r : planned_) drawn = drawIntoTexture(pixels, pitch, r) || drawn;
        } else {
            planned_.clear();
            composer_.plan(pixels, width, height, pitch, palette, cursor, changes, planned_);
            for (const FrameRect& r : planned_) keepOnSide(pixels, pitch, r);
        }
    }
    ++count_;
    if (drawn) draw();
}

void SdlPresenter::keepInFrame(const uint8_t* pixels, int pitch, const FrameRect& r) {
    const int w = composer_.width(), h = composer_.height();
    if (w <= 0 || h <= 0) {
        // No frame to show: the window goes black.
        frame_.reset();
        frameW_ = frameH_ = 0;
        pending_.assign(1, r);
        return;
    }
    if (!frame_ || frameW_ != w || frameH_ != h) {
        frame_.reset(new uint8_t[size_t(w) * size_t(h)]());
        frameW_ = w;
        frameH_ = h;
        pending_.clear();
        // A new copy holds only what is kept into it: unless that is all of
        // it, the next present draws all of it.
        if (r.left != 0 || r.top != 0 || r.right != w || r.bottom != h) composer_.invalidate();
    }
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(frame_.get() + size_t(y) * size_t(w) + size_t(r.left), pixels + size_t(y) * size_t(pitch) + size_t(r.left),
                    size_t(r.right - r.left));
    pending_.push_back(r);
}

bool SdlPresenter::takeSide() {
    if (!side_ && changed_.empty()) return false;
    if (side_ && sideWhole_) keepInFrame(side_.get(), sideW_, {0, 0, sideW_, sideH_});
    else composer_.invalidate();
    releaseSide();
    return true;
}

bool SdlPresenter::drawIntoWindow() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) {
        shownOn_ = nullptr;  // drawn whole once the window has pixels again
        return false;
    }
    if (s != shownOn_ || s->w != shownW_ || s->h != shownH_) {
        // Pixels the frame was never drawn into: all of it goes in.
        pending_.assign(1, FrameRect{0, 0, frameW_, frameH_});
        shownOn_ = s;
        shownW_ = s->w;
        shownH_ = s->h;
    }
    if (pending_.empty()) return false;
    const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
    if (!frame_) {
        SDL_FillRect(s, nullptr, black);
        pending_.clear();
        SDL_UpdateWindowSurface(window_);
        return true;
    }
    const int w = frameW_, h = frameH_;
    const Uint32 format = s->format->format;
    // The picture's pixels are 0xFFRRGGBB, the window's own when it is 32-bit
    // RGB (its top byte unused or opaque).
    const bool rgb32 = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (rgb32 && s->w == w && s->h == h) {
        // At the window's size: the frame goes straight into its pixels.
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
            shownOn_ = nullptr;
            return false;
        }
        std::vector<SDL_Rect> rects;
        rects.reserve(pending_.size());
        const int dstPitch = s->pitch / int(sizeof(uint32_t));
        for (const FrameRect& r : pending_) {
            uint32_t* at = static_cast<uint32_t*>(s->pixels) + size_t(r.top) * size_t(dstPitch) + size_t(r.left);
            composer_.draw(frame_.get(), w, r, at, dstPitch);
            rects.push_back(SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
            ++uploads_;
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        pending_.clear();
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
        return true;
    }
    // Any other size or format: through a 32-bit picture scaled (or
    // converted) into the window.
    const Uint32 pictureFormat = rgb32 ? format : Uint32(SDL_PIXELFORMAT_ARGB8888);
    if (!scaled_ || scaled_->w != w || scaled_->h != h || scaled_->format->format != pictureFormat) {
        if (scaled_) SDL_FreeSurface(scaled_);
        scaled_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, pictureFormat);
        if (!scaled_) {
            shownOn_ = nullptr;
            return false;
        }
        SDL_SetSurfaceBlendMode(scaled_, SDL_BLENDMODE_NONE);
        pending_.assign(1, FrameRect{0, 0, w, h});
    }
    if (SDL_MUSTLOCK(scaled_) && SDL_LockSurface(scaled_) != 0) return false;
    const int pitch = scaled_->pitch / int(sizeof(uint32_t));
    for (const FrameRect& r : pending_) {
        uint32_t* at = static_cast<uint32_t*>(scaled_->pixels) + size_t(r.top) * size_t(pitch) + size_t(r.left);
        composer_.draw(frame_.get(), w, r, at, pitch);
        ++uploads_;
    }
    if (SDL_MUSTLOCK(scaled_)) SDL_UnlockSurface(scaled_);
    pending_.clear();
    ViewRect v = letterbox(w, h, s->w, s->h);
    SDL_Rect dst{v.x, v.y, v.w, v.h};
    // Black bars where the picture does not reach; the picture covers the rest.
    SDL_Rect bars[4] = {{0, 0, s->w, dst.y},
                        {0, dst.y + dst.h, s->w, s->h - dst.y - dst.h},
                        {0, dst.y, dst.x, dst.h},
                        {dst.x + dst.w, dst.y, s->w - dst.x - dst.w, dst.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, black);
    SDL_BlitScaled(scaled_, nullptr, s, &dst);
    SDL_UpdateWindowSurface(window_);
    return true;
}

bool SdlPresenter::drawIntoTexture(const uint8_t* pixels, int pitch, const FrameRect& r) {
    SDL_Rect at{r.left, r.top, r.right - r.left, r.bottom - r.top};
    void* bits = nullptr;
    int texPitch = 0;
    if (!texture_ || SDL_LockTexture(texture_, &at, &bits, &texPitch) != 0) {
        // Not drawn: the next present draws everything.
        composer_.invalidate();
        return false;
    }
    composer_.draw(pixels, pitch, r, static_cast<uint32_t*>(bits), texPitch / int(sizeof(uint32_t)));
    SDL_UnlockTexture(texture_);
    ++uploads_;
    return true;
}

void SdlPresenter::keepOnSide(const uint8_t* pixels, int pitch, const FrameRect& r) {
    const int w = composer_.width(), h = composer_.height();
    if (w <= 0 || h <= 0) {
        releaseSide();
        return;
    }
    if (!side_ || sideW_ != w || sideH_ != h) {
        side_.reset(new uint8_t[size_t(w) * size_t(h)]);
        sideW_ = w;
        sideH_ = h;
        sideWhole_ = false;
        changed_.clear();
    }
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(side_.get() + size_t(y) * size_t(w) + size_t(r.left), pixels + size_t(y) * size_t(pitch) + size_t(r.left),
                    size_t(r.right - r.left));
    if (r.left == 0 && r.top == 0 && r.right == w && r.bottom == h) sideWhole_ = true;
    changed_.push_back(r);
}

void SdlPresenter::releaseSide() {
    side_.reset();
    sideW_ = sideH_ = 0;
    sideWhole_ = false;
    changed_.clear();
}

bool SdlPresenter::attach(SDL_Window* window, std::string* error) {
    detach();
    // A renderer on the graphics card when there is one; everywhere else (a
    // virtual X server, a remote desktop) the window's own pixels, drawn
    // straight from the frame.
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r && !SDL_GetWindowSurface(window)) {
        if (error) *error = std::string("no renderer and no pixels for the window: ") + SDL_GetError();
        return false;
    }
    {
        // A present from another thread reads which way the frame goes.
        std::lock_guard<std::mutex> lock(mutex_);
        renderer_ = r;
        window_ = window;
    }
    redraw();
    return true;
}

void SdlPresenter::detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (scaled_) SDL_FreeSurface(scaled_);
    scaled_ = nullptr;
    if (frame_) {
        // The next window is drawn whole by the next present.
        frame_.reset();
        composer_.invalidate();
    }
    frameW_ = frameH_ = 0;
    pending_.clear();
    shownOn_ = nullptr;
    shownW_ = shownH_ = 0;
    // A lost desktop's renderer goes with the process: freeing it talks to
    // the desktop.
    if (texture_ && !desktopLost()) SDL_DestroyTexture(texture_);
    if (renderer_ && !desktopLost()) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureW_ = textureH_ = 0;
}

bool SdlPresenter::textureFits() const {
    return texture_ && textureW_ == composer_.width() && textureH_ == composer_.height();
}

bool SdlPresenter::makeTexture() {
    int w = composer_.width(), h = composer_.height();
    if (textureFits()) return false;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureW_ = textureH_ = 0;
    if (!renderer_ || w <= 0 || h <= 0) return false;
    // The picture's pixels are 0xFFRRGGBB, which reads the same as the
    // window's own format when that is 32-bit RGB: then the copy into the
    // window converts nothing.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (window_ && SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_RGB888;
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return false;
    textureW_ = w;
    textureH_ = h;
    // Whole screen pixels at any scale: no smoothing between them, and the
    // picture is opaque: copied, never blended.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    return true;
}

bool SdlPresenter::sendChanges() {
    if (!renderer_) return false;  // the side copy waits for a texture
    bool fresh = makeTexture();
    if (fresh) {
        // A new texture holds nothing yet: all of the frame goes in when the
        // side copy holds all of it; else the next present draws all of it.
        changed_.clear();
        if (sideWhole_ && texture_) changed_.push_back({0, 0, sideW_, sideH_});
        else composer_.invalidate();
    }
    bool sent = fresh;
    if (side_ && texture_ && sideW_ == textureW_ && sideH_ == textureH_)
        for (const FrameRect& r : changed_) sent = drawIntoTexture(side_.get(), sideW_, r) || sent;
    // The texture holds it all now; the memory goes back until a present
    // from another thread needs a side copy again.
    bool any = side_ != nullptr;
    releaseSide();
    return sent || any;
}

void SdlPresenter::flush() {
    if (desktopLost()) return;
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (intoWindowPixels()) {
            takeSide();
            drawIntoWindow();
            return;
        }
        changed = sendChanges();
    }
    if (changed) draw();
}

void SdlPresenter::redraw() {
    if (desktopLost()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (intoWindowPixels()) {
            takeSide();
            shownOn_ = nullptr;  // the window's pixels may be new: all of it
            drawIntoWindow();
            return;
        }
        sendChanges();
    }
    draw();
}

void SdlPresenter::resetTexture() {
    if (desktopLost()) return;
    if (intoWindowPixels()) {
        redraw();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        textureW_ = textureH_ = 0;
        sendChanges();
    }
    draw();
}

void SdlPresenter::draw() {
    if (!renderer_ || desktopLost()) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    if (!texture_) {
        SDL_RenderClear(renderer_);
    } else {
        ViewRect v = letterbox(textureW_, textureH_, outW, outH);
        SDL_Rect dst{v.x, v.y, v.w, v.h};
        // Black bars where the picture does not reach; the picture covers the rest.
        SDL_Rect bars[4] = {{0, 0, outW, dst.y},
                            {0, dst.y + dst.h, outW, outH - dst.y - dst.h},
                            {0, dst.y, dst.x, dst.h},
                            {dst.x + dst.w, dst.y, outW - dst.x - dst.w, dst.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace plat
