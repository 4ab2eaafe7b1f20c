// A 640 x 480 page of colour indices in memory. The program's thread draws into a page while the
// window thread reads it for presentation, so every pixel is a relaxed atomic byte: no data race
// and no lock, and on x86-64 each access is a plain byte move.
#ifndef KOCH_GRAPHICS_PAGE_H
#define KOCH_GRAPHICS_PAGE_H

#include <atomic>
#include <cstdint>

class page {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;

    page() { fill(0); }
    page(const page&) = delete;
    page& operator=(const page&) = delete;

    // Unchecked access: callers clip first.
    std::uint8_t get(int x, int y) const {
        return m_pixels[y * width + x].load(std::memory_order_relaxed);
    }
    void set(int x, int y, std::uint8_t colour) {
        m_pixels[y * width + x].store(colour, std::memory_order_relaxed);
    }
    // The pixel at offset y * width + x, for loops that step through the page themselves.
    std::atomic<std::uint8_t>* row_major() { return m_pixels; }
    const std::atomic<std::uint8_t>* row_major() const { return m_pixels; }

    void fill(std::uint8_t colour);

private:
    std::atomic<std::uint8_t> m_pixels[width * height];
};

#endif
