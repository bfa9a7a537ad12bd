#include "engine/platform/sdl/sdl_presenter.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/platform/sdl/frame_compose.h"
#include "engine/platform/sdl/letterbox.h"

namespace plat {

SdlPresenter::SdlPresenter() : main_(std::this_thread::get_id()) {}

SdlPresenter::~SdlPresenter() { detach(); }

void SdlPresenter::present(const uint8_t* pixels, int width, int height, int pitch,
                           const PaletteEntry palette[256], const CursorImage& cursor) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        composeFrame(pixels, width, height, pitch, palette, cursor, staged_);
        stagedW_ = staged_.empty() ? 0 : width;
        stagedH_ = staged_.empty() ? 0 : height;
        pending_ = true;
    }
    ++count_;
    if (onMainThread()) flush();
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
    redraw();
    return true;
}

void SdlPresenter::detach() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    textureW_ = textureH_ = 0;
}

void SdlPresenter::flush() {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pending_) return;
        pending_ = false;
        if (stagedW_ != shownW_ || stagedH_ != shownH_ || staged_ != shown_) {
            // The stage is rebuilt whole by the next present, so the two can swap.
            staged_.swap(shown_);
            shownW_ = stagedW_;
            shownH_ = stagedH_;
            changed = true;
        }
    }
    if (changed) draw();
}

void SdlPresenter::redraw() {
    flush();
    draw();
}

void SdlPresenter::resetTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureW_ = textureH_ = 0;
    draw();
}

void SdlPresenter::draw() {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (shownW_ > 0 && shownH_ > 0) {
        if (!texture_ || textureW_ != shownW_ || textureH_ != shownH_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shownW_,
                                         shownH_);
            textureW_ = texture_ ? shownW_ : 0;
            textureH_ = texture_ ? shownH_ : 0;
            // Whole screen pixels at any scale: no smoothing between them.
            if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        }
        if (texture_) {
            SDL_UpdateTexture(texture_, nullptr, shown_.data(), shownW_ * int(sizeof(uint32_t)));
            int outW = 0, outH = 0;
            SDL_GetRendererOutputSize(renderer_, &outW, &outH);
            ViewRect v = letterbox(shownW_, shownH_, outW, outH);
            SDL_Rect dst{v.x, v.y, v.w, v.h};
            SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        }
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace plat
