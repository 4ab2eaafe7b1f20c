/*
 * Reads a window's pixels from the X server and measures them. capture() brings the visual's
 * colour masks to 0xRRGGBB and returns an empty image when the window cannot be read. The counts
 * clip their rectangle to the image, and compare_page() checks the page through page_in(), which
 * looks at one pixel of each scaled block.
 */
#include "image.h"
#include "x_client.h"
#include "x_errors.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace x_support {

namespace {
// Scales a channel selected by a visual mask to 0..255.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    // Mask 0xf800 gives shift 11 and max 31; a channel value of 16 becomes (16 * 255 + 15) / 31 =
    // 132. Adding max / 2 rounds to the nearest.
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    unsigned long value = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>(max == 255 ? value : (value * 255 + max / 2) / max);
}

} // namespace

std::uint32_t image::at(int x, int y) const {
    if (!contains(x, y))
        return 0;
    return rgb[static_cast<std::size_t>(y) * width + x];
}

long image::count(std::uint32_t colour, int x, int y, int w, int h) const {
    long n = 0;
    for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx)
            n += at(xx, yy) == colour;
    return n;
}

long image::count_lit(int x, int y, int w, int h) const {
    // The outer max turns a rectangle wholly outside the image into 0 instead of a negative size.
    // With x -2, w 5 and width 10, 3 columns remain.
    const long area = static_cast<long>(std::max(0, std::min(x + w, width) - std::max(x, 0))) *
                      std::max(0, std::min(y + h, height) - std::max(y, 0));
    return area - count(0, x, y, w, h);
}

page_compare::difference compare_page(const image& shot, const page_compare::lit_at& expected,
                                      const page_placement& at, int first_row, int rows) {
    if (shot.width < at.left + page_compare::width * at.scale ||
        shot.height < at.top + page_compare::height * at.scale) {
        // Pixels outside the image read as black, so without this case a capture that is too small
        // could pass for a dark page.
        page_compare::difference all;
        const int top = std::max(first_row, 0);
        const int bottom = std::min(first_row + rows, page_compare::height) - 1;
        all.pixels = static_cast<long>(page_compare::width) * std::max(0, bottom - top + 1);
        all.first_x = all.left = 0;
        all.first_y = all.top = top;
        all.right = page_compare::width - 1;
        all.bottom = bottom;
        return all;
    }
    return page_compare::compare(page_in(shot, at), expected, first_row, rows);
}

page_compare::lit_at page_in(const image& shot, const page_placement& at) {
    // Holds `shot` by reference, so the image must outlive the returned function. With scale 2 and
    // left 10, page column 3 reads image column 16.
    return [&shot, at](int x, int y) {
        return shot.is_lit(at.left + x * at.scale, at.top + y * at.scale);
    };
}

image x_client::capture(Window win) {
    image result;
    if (!m_display)
        return result;
    errors::trap trap(m_display);
    XWindowAttributes attributes;
    // XGetImage fails on a window that is not viewable, and only these two visual classes describe
    // a pixel by colour masks.
    if (!XGetWindowAttributes(m_display, win, &attributes) || trap.failed() ||
        attributes.map_state != IsViewable ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
        return result;
    XImage* ximage =
        XGetImage(m_display, win, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (trap.failed() || !ximage) {
        if (ximage)
            XDestroyImage(ximage);
        return result;
    }
    const Visual* visual = attributes.visual;
    result.width = ximage->width;
    result.height = ximage->height;
    result.rgb.resize(static_cast<std::size_t>(result.width) * result.height);
    // The usual 24-bit visual in 32-bit pixels of this machine's byte order is read as it is:
    // a pixel at a time through Xlib takes seconds for the largest window under the sanitizers.
    const std::uint32_t one = 1;
    const bool host_lsb_first = *reinterpret_cast<const unsigned char*>(&one) == 1;
    if (ximage->bits_per_pixel == 32 && (ximage->byte_order == LSBFirst) == host_lsb_first &&
        visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff) {
        for (int y = 0; y < result.height; ++y) {
            // Rows are copied one by one because bytes_per_line may include padding after the last
            // pixel.
            const char* row = ximage->data + static_cast<std::size_t>(y) * ximage->bytes_per_line;
            std::uint32_t* out = &result.rgb[static_cast<std::size_t>(y) * result.width];
            std::memcpy(out, row, static_cast<std::size_t>(result.width) * 4);
            // The top byte lies outside the three masks and may hold anything; clearing it makes
            // black exactly 0, as count() and is_lit() expect.
            for (int x = 0; x < result.width; ++x)
                out[x] &= 0xffffff;
        }
        XDestroyImage(ximage);
        return result;
    }
    // Other layouts go through XGetPixel, which deals with byte order and pixel size.
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            unsigned long pixel = XGetPixel(ximage, x, y);
            result.rgb[static_cast<std::size_t>(y) * result.width + x] =
                channel(pixel, visual->red_mask) << 16 | channel(pixel, visual->green_mask) << 8 |
                channel(pixel, visual->blue_mask);
        }
    }
    XDestroyImage(ximage);
    return result;
}

} // namespace x_support
