#include "presenter.h"

#include "palette.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// The bars around the page: a dark grey that none of the sixteen colours is, so that the
// drawing area stands out from them.
constexpr std::uint8_t bar_rgb[3] = {48, 48, 48};

// Changed rows less than this far apart are sent as one part, and a frame that would need more
// parts than max_parts sends the box around them all: few large updates cost the window
// system less than many small ones.
constexpr int row_gap = 8;
constexpr int max_parts = 32;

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
    m_surface = nullptr;
    m_shown.clear();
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
        m_palette[i] =
            SDL_MapRGB(format, palette::rgb[i][0], palette::rgb[i][1], palette::rgb[i][2]);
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

// A part of the visual page at the frame's scale straight into a 32-bit surface, clipped to
// it, and noted in m_shown as shown.
void presenter::copy_page_scaled(SDL_Surface* surface, const window_layout::frame& f, part at) {
    const int s = f.scale;
    // The part's place in the surface, clipped.
    const int left = f.x + at.x0 * s;
    const int w = std::min(at.x1 * s, surface->w - f.x) - at.x0 * s;
    const int bottom = std::min(at.y1 * s, surface->h - f.y);
    if (w <= 0 || bottom <= at.y0 * s)
        return;
    const page& p = m_state.m_pages[m_state.m_visual.load(std::memory_order_relaxed)];
    auto* rows = static_cast<std::uint8_t*>(surface->pixels) + f.y * surface->pitch + left * 4;
    for (int py = at.y0; py * s < bottom; ++py) {
        const std::atomic<std::uint8_t>* source = p.row_major() + py * page::width + at.x0;
        std::uint8_t* shown = m_shown.data() + py * page::width + at.x0;
        auto* first = rows + py * s * surface->pitch;
        auto* out = reinterpret_cast<Uint32*>(first);
        for (int x = 0; x < w; x += s) {
            const std::uint8_t index = source[x / s].load(std::memory_order_relaxed) & 15;
            shown[x / s] = index;
            const Uint32 colour = m_palette[index];
            for (int k = 0; k < s && x + k < w; ++k)
                out[x + k] = colour;
        }
        // The other rows of the block repeat the first.
        for (int k = 1; k < s && py * s + k < bottom; ++k)
            std::memcpy(first + k * surface->pitch, first, static_cast<std::size_t>(w) * 4);
    }
}

int presenter::changed_parts(part* parts) {
    const page& p = m_state.m_pages[m_state.m_visual.load(std::memory_order_relaxed)];
    int count = 0;
    bool merged = false; // more than max_parts: parts[0] is the box around all changes
    for (int y = 0; y < page::height; ++y) {
        const std::atomic<std::uint8_t>* source = p.row_major() + y * page::width;
        const std::uint8_t* shown = m_shown.data() + y * page::width;
        int x0 = 0;
        while (x0 < page::width && (source[x0].load(std::memory_order_relaxed) & 15) == shown[x0])
            ++x0;
        if (x0 == page::width)
            continue;
        // Bounded by x0: the pixel found there may have changed back since.
        int x1 = page::width;
        while (x1 > x0 + 1 &&
               (source[x1 - 1].load(std::memory_order_relaxed) & 15) == shown[x1 - 1])
            --x1;
        part* last = count > 0 ? &parts[count - 1] : nullptr;
        if (last != nullptr && (merged || y - last->y1 < row_gap)) {
            last->x0 = std::min(last->x0, x0);
            last->x1 = std::max(last->x1, x1);
            last->y1 = y + 1;
        } else if (count < max_parts) {
            parts[count++] = {x0, y, x1, y + 1};
        } else {
            for (int i = 1; i < count; ++i) {
                parts[0].x0 = std::min(parts[0].x0, parts[i].x0);
                parts[0].x1 = std::max(parts[0].x1, parts[i].x1);
            }
            parts[0] = {std::min(parts[0].x0, x0), parts[0].y0, std::max(parts[0].x1, x1), y + 1};
            count = 1;
            merged = true;
        }
    }
    return count;
}

void presenter::present_on_surface(bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (surface == nullptr)
        return;
    // SDL makes a new, blank surface when the window's size changes, which can come before the
    // event that asks for a whole frame: the new surface gets one at once.
    if (surface != m_surface || surface->w != m_surface_w || surface->h != m_surface_h) {
        m_surface = surface;
        m_surface_w = surface->w;
        m_surface_h = surface->h;
        whole = true;
    }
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
    if (surface->format->format != m_format) {
        // Not 32 bits a pixel: through a frame of the page, converted as SDL scales it.
        if (m_frame == nullptr)
            m_frame = SDL_CreateRGBSurfaceWithFormat(0, page::width, page::height, 32, m_format);
        if (m_frame == nullptr || SDL_LockSurface(m_frame) != 0)
            return;
        copy_page(m_frame->pixels, m_frame->pitch);
        SDL_UnlockSurface(m_frame);
        SDL_Rect to{f.x, f.y, f.width(), f.height()};
        SDL_BlitScaled(m_frame, nullptr, surface, &to);
        if (whole)
            SDL_UpdateWindowSurface(m_window);
        else if (area.w > 0 && area.h > 0)
            SDL_UpdateWindowSurfaceRects(m_window, &area, 1);
        return;
    }
    if (SDL_LockSurface(surface) != 0)
        return;
    part parts[max_parts];
    int count = 1;
    if (whole || m_shown.empty()) {
        m_shown.assign(page::width * page::height, 0);
        parts[0] = {0, 0, page::width, page::height};
        whole = true;
    } else {
        count = changed_parts(parts);
    }
    SDL_Rect updated[max_parts];
    int updates = 0;
    for (int i = 0; i < count; ++i) {
        copy_page_scaled(surface, f, parts[i]);
        const int s = f.scale;
        SDL_Rect r{f.x + parts[i].x0 * s, f.y + parts[i].y0 * s, (parts[i].x1 - parts[i].x0) * s,
                   (parts[i].y1 - parts[i].y0) * s};
        SDL_Rect clipped;
        if (SDL_IntersectRect(&r, &area, &clipped))
            updated[updates++] = clipped;
    }
    SDL_UnlockSurface(surface);
    if (whole)
        SDL_UpdateWindowSurface(m_window);
    else if (updates > 0)
        SDL_UpdateWindowSurfaceRects(m_window, updated, updates);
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
