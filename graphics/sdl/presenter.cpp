#include "presenter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// The sixteen colours as red, green, blue.
constexpr std::uint8_t palette_rgb[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};
// The bars around the page: a dark grey that none of the sixteen colours is, so that the
// drawing area stands out from them.
constexpr std::uint8_t bar_rgb[3] = {48, 48, 48};

} // namespace

void presenter::close() {
    SDL_FreeSurface(m_frame);
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_frame = nullptr;
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
}

bool presenter::open_surface(SDL_Window* w) {
    m_window = w;
    SDL_Surface* surface = SDL_GetWindowSurface(w);
    if (surface == nullptr)
        return false;
    m_format = surface->format->BytesPerPixel == 4 ? surface->format->format
                                                   : Uint32{SDL_PIXELFORMAT_XRGB8888};
    return map_palette(m_format);
}

// SDL picks the renderer's driver; its software one is no help here, as it draws into the same
// window surface that could not be had.
bool presenter::open_renderer(SDL_Window* w) {
    m_window = w;
    m_renderer = SDL_CreateRenderer(w, -1, 0);
    if (m_renderer == nullptr)
        return false;
    m_format = SDL_PIXELFORMAT_XRGB8888;
    m_texture = SDL_CreateTexture(m_renderer, m_format, SDL_TEXTUREACCESS_STREAMING, page::width,
                                  page::height);
    return m_texture != nullptr && map_palette(m_format);
}

bool presenter::map_palette(Uint32 pixel_format) {
    SDL_PixelFormat* format = SDL_AllocFormat(pixel_format);
    if (format == nullptr)
        return false;
    for (int i = 0; i < 16; ++i)
        m_palette[i] = SDL_MapRGB(format, palette_rgb[i][0], palette_rgb[i][1], palette_rgb[i][2]);
    m_bar = SDL_MapRGB(format, bar_rgb[0], bar_rgb[1], bar_rgb[2]);
    SDL_FreeFormat(format);
    return true;
}

void presenter::present(bool whole) {
    if (m_renderer)
        present_rendered();
    else
        present_on_surface(whole);
}

// The visual page, one 32-bit pixel per page pixel, into rows `pitch` bytes apart.
void presenter::copy_page(void* pixels, int pitch) const {
    const page& p = m_state.m_pages[m_state.m_visual.load(std::memory_order_relaxed)];
    const std::atomic<std::uint8_t>* source = p.row_major();
    auto* rows = static_cast<std::uint8_t*>(pixels);
    for (int y = 0; y < page::height; ++y) {
        auto* out = reinterpret_cast<Uint32*>(rows + y * pitch);
        for (int x = 0; x < page::width; ++x)
            out[x] = m_palette[source[x].load(std::memory_order_relaxed) & 15];
        source += page::width;
    }
}

// The visual page at the frame's scale straight into a 32-bit surface, clipped to it.
void presenter::copy_page_scaled(SDL_Surface* surface, const window_layout::frame& f) const {
    const int w = std::min(f.width(), surface->w - f.x);
    const int h = std::min(f.height(), surface->h - f.y);
    if (w <= 0 || h <= 0)
        return;
    const int s = f.scale;
    const page& p = m_state.m_pages[m_state.m_visual.load(std::memory_order_relaxed)];
    auto* rows = static_cast<std::uint8_t*>(surface->pixels) + f.y * surface->pitch + f.x * 4;
    for (int py = 0; py * s < h; ++py) {
        const std::atomic<std::uint8_t>* source = p.row_major() + py * page::width;
        auto* first = rows + py * s * surface->pitch;
        auto* out = reinterpret_cast<Uint32*>(first);
        for (int x = 0; x < w; x += s) {
            const Uint32 colour = m_palette[source[x / s].load(std::memory_order_relaxed) & 15];
            for (int k = 0; k < s && x + k < w; ++k)
                out[x + k] = colour;
        }
        // The other rows of the block repeat the first.
        for (int k = 1; k < s && py * s + k < h; ++k)
            std::memcpy(first + k * surface->pitch, first, static_cast<std::size_t>(w) * 4);
    }
}

void presenter::present_on_surface(bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (surface == nullptr)
        return;
    const window_layout::frame f = window_layout::place(surface->w, surface->h);
    SDL_Rect area{f.x, f.y, std::min(f.width(), surface->w - f.x),
                  std::min(f.height(), surface->h - f.y)};
    if (whole) {
        // The bars: above, below, left and right of the page.
        const SDL_Rect bars[4] = {
            {0, 0, surface->w, area.y},
            {0, area.y + area.h, surface->w, surface->h - area.y - area.h},
            {0, area.y, area.x, area.h},
            {area.x + area.w, area.y, surface->w - area.x - area.w, area.h},
        };
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0)
                SDL_FillRect(surface, &bar, m_bar);
    }
    if (surface->format->format == m_format) {
        if (SDL_LockSurface(surface) != 0)
            return;
        copy_page_scaled(surface, f);
        SDL_UnlockSurface(surface);
    } else {
        // Not 32 bits a pixel: through a frame of the page, converted as SDL scales it.
        if (m_frame == nullptr)
            m_frame = SDL_CreateRGBSurfaceWithFormat(0, page::width, page::height, 32, m_format);
        if (m_frame == nullptr || SDL_LockSurface(m_frame) != 0)
            return;
        copy_page(m_frame->pixels, m_frame->pitch);
        SDL_UnlockSurface(m_frame);
        SDL_Rect to{f.x, f.y, f.width(), f.height()};
        SDL_BlitScaled(m_frame, nullptr, surface, &to);
    }
    if (whole)
        SDL_UpdateWindowSurface(m_window);
    else if (area.w > 0 && area.h > 0)
        SDL_UpdateWindowSurfaceRects(m_window, &area, 1);
}

void presenter::present_rendered() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0)
        return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0)
        return;
    copy_page(pixels, pitch);
    SDL_UnlockTexture(m_texture);
    const window_layout::frame f = window_layout::place(w, h);
    const SDL_Rect to{f.x, f.y, f.width(), f.height()};
    SDL_SetRenderDrawColor(m_renderer, bar_rgb[0], bar_rgb[1], bar_rgb[2], 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &to);
    SDL_RenderPresent(m_renderer);
}
