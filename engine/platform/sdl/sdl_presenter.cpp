#include "engine/platform/sdl/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/platform/sdl/letterbox.h"

namespace plat {

namespace {

// Sending one rectangle that holds many costs less than many small sends.
constexpr size_t kMaxSends = 8;

}  // namespace

SdlPresenter::SdlPresenter() : main_(std::this_thread::get_id()) {}

SdlPresenter::~SdlPresenter() { detach(); }

void SdlPresenter::present(const uint8_t* pixels, int width, int height, int pitch,
                           const PaletteEntry palette[256], const CursorImage& cursor, const FrameChanges& changes) {
    bool drawn = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (onMainThread() && renderer_) {
            // What an earlier present from another thread left goes first.
            drawn = sendChanges();
            planned_.clear();
            composer_.plan(pixels, width, height, pitch, palette, cursor, changes, planned_);
            if (texture_ && textureW_ == composer_.width() && textureH_ == composer_.height()) {
                // Straight into the texture: the picture is not kept on the side.
                for (const FrameRect& r : planned_) {
                    SDL_Rect at{r.left, r.top, r.right - r.left, r.bottom - r.top};
                    void* bits = nullptr;
                    int texPitch = 0;
                    if (SDL_LockTexture(texture_, &at, &bits, &texPitch) != 0) {
                        drawIntoPicture(pixels, pitch, r);  // sent the other way below
                        continue;
                    }
                    composer_.draw(pixels, pitch, r, static_cast<uint32_t*>(bits), texPitch / int(sizeof(uint32_t)));
                    SDL_UnlockTexture(texture_);
                    ++uploads_;
                    pictureKept_ = false;
                    drawn = true;
                }
                if (!changed_.empty()) drawn = sendChanges() || drawn;
            } else {
                // A new size: the picture first, then a texture of its size.
                for (const FrameRect& r : planned_) drawIntoPicture(pixels, pitch, r);
                drawn = sendChanges() || drawn;
            }
        } else {
            planned_.clear();
            composer_.plan(pixels, width, height, pitch, palette, cursor, changes, planned_);
            for (const FrameRect& r : planned_) drawIntoPicture(pixels, pitch, r);
        }
    }
    ++count_;
    if (drawn) draw();
    else if (onMainThread() && !renderer_) flush();
}

void SdlPresenter::drawIntoPicture(const uint8_t* pixels, int pitch, const FrameRect& r) {
    const int w = composer_.width();
    if (w <= 0) {
        changed_.push_back(r);
        return;
    }
    composer_.draw(pixels, pitch, r, composer_.pictureData() + size_t(r.top) * size_t(w) + size_t(r.left), w);
    if (r.left == 0 && r.top == 0 && r.right == w && r.bottom == composer_.height()) pictureKept_ = true;
    changed_.push_back(r);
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

bool SdlPresenter::makeTexture() {
    int w = composer_.width(), h = composer_.height();
    if (texture_ && textureW_ == w && textureH_ == h) return false;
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
    // A new texture holds nothing yet: the whole picture goes in, when it
    // is kept whole; else the next present draws all of it.
    if (pictureKept_) {
        SDL_UpdateTexture(texture_, nullptr, composer_.picture().data(), w * int(sizeof(uint32_t)));
        ++uploads_;
    } else {
        composer_.invalidate();
    }
    changed_.clear();
    return true;
}

bool SdlPresenter::sendChanges() {
    if (!renderer_) {
        // The picture is kept; a texture made later takes all of it.
        bool any = !changed_.empty();
        changed_.clear();
        return any;
    }
    bool fresh = makeTexture();
    if (changed_.empty()) return fresh;
    if (!texture_) {
        changed_.clear();
        return true;
    }
    if (changed_.size() > kMaxSends) {
        FrameRect all = changed_[0];
        for (const FrameRect& r : changed_) {
            all.left = std::min(all.left, r.left);
            all.top = std::min(all.top, r.top);
            all.right = std::max(all.right, r.right);
            all.bottom = std::max(all.bottom, r.bottom);
        }
        changed_.assign(1, all);
    }
    const uint32_t* picture = composer_.picture().data();
    const int w = composer_.width();
    for (const FrameRect& r : changed_) {
        SDL_Rect at{r.left, r.top, r.right - r.left, r.bottom - r.top};
        SDL_UpdateTexture(texture_, &at, picture + size_t(r.top) * size_t(w) + size_t(r.left),
                          w * int(sizeof(uint32_t)));
        ++uploads_;
    }
    changed_.clear();
    return true;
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
