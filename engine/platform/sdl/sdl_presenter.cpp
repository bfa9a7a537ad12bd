#include "engine/platform/sdl/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/platform/sdl/letterbox.h"

namespace plat {

SdlPresenter::SdlPresenter() : main_(std::this_thread::get_id()) {}

SdlPresenter::~SdlPresenter() { detach(); }

void SdlPresenter::present(const uint8_t* pixels, int width, int height, int pitch,
                           const PaletteEntry palette[256], const CursorImage& cursor, const FrameChanges& changes) {
    bool drawn = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (onMainThread() && renderer_) {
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
    else if (onMainThread() && !renderer_) flush();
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
    // A renderer on the graphics card when there is one; the software one
    // serves everywhere else (a virtual X server, a remote desktop).
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        if (error) *error = std::string("no renderer for the window: ") + SDL_GetError();
        return false;
    }
    renderer_ = r;
    window_ = window;
    redraw();
    return true;
}

void SdlPresenter::detach() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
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
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        changed = sendChanges();
    }
    if (changed) draw();
}

void SdlPresenter::redraw() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sendChanges();
    }
    draw();
}

void SdlPresenter::resetTexture() {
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
    if (!renderer_) return;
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
