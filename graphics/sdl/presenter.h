// Shows the visual page in the window: through the window's own surface, the smallest path, or,
// where that cannot be had, through SDL's renderer with the page streamed as a texture. The
// page is drawn at the frame's whole scale, centred between bars. On the surface, a frame
// scales and sends only the parts of the page that changed since the one before, so that its
// cost follows the drawing and not the window's size.
#ifndef KOCH_GRAPHICS_SDL_PRESENTER_H
#define KOCH_GRAPHICS_SDL_PRESENTER_H

#include "state.h"
#include "window_layout.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

class presenter {
public:
    explicit presenter(const layer_state& s) : m_state(s) {}
    presenter(const presenter&) = delete;
    presenter& operator=(const presenter&) = delete;

    // Prepares to present into the window's surface; false where the surface cannot be had or
    // its pixels cannot be mapped.
    bool open_surface(SDL_Window* w);
    // Prepares to present through SDL's renderer instead.
    bool open_renderer(SDL_Window* w);

    // Frees what presenting took, before the window goes.
    void close();

    // Shows the visual page; `whole` paints the bars too, after a resize or an exposure.
    void present(bool whole);

private:
    // A part of the page, in page pixels: columns [x0, x1), rows [y0, y1).
    struct part {
        int x0, y0, x1, y1;
    };

    bool map_palette(Uint32 pixel_format);
    void copy_page(void* pixels, int pitch) const;
    void copy_page_scaled(SDL_Surface* surface, const window_layout::frame& f, part at);
    // The parts of the visual page that differ from m_shown, at most max_parts of them.
    int changed_parts(part* parts);
    void present_on_surface(bool whole);
    void present_rendered();

    const layer_state& m_state;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr; // only where the window surface cannot be had
    SDL_Texture* m_texture = nullptr;   // the page, for the renderer
    Uint32 m_format = 0;                // the pixel format that the palette is mapped to
    SDL_Surface* m_frame = nullptr;     // the page for a surface not of 32-bit pixels
    Uint32 m_palette[16] = {};
    Uint32 m_bar = 0;
    // The page as the surface shows it, for finding what changed; empty until a whole frame.
    std::vector<std::uint8_t> m_shown;
    SDL_Surface* m_surface = nullptr; // the surface m_shown is of, and its size
    int m_surface_w = 0;
    int m_surface_h = 0;
};

#endif
