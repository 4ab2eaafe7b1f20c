// The peer: the same curve drawn with cairo on a 640 x 480 image surface, as a cairo user would
// draw it (the pieces computed in plain double arithmetic and stroked as they come, with or
// without antialiasing), and, for comparison with the raster floor, cairo stroking the
// program's pieces already rounded to whole pixels.
#ifndef KOCH_BENCH_CAIRO_PEER_H
#define KOCH_BENCH_CAIRO_PEER_H

#include "workload.h"

#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class cairo_peer {
public:
    cairo_peer();
    ~cairo_peer();
    cairo_peer(const cairo_peer&) = delete;
    cairo_peer& operator=(const cairo_peer&) = delete;

    void clear();
    // Computes the pieces of the deepest level in double precision and strokes them unrounded,
    // one pixel wide.
    void draw_curve(const v_coord& table, const coord& a, const coord& b, int max_l,
                    bool antialias);
    // Strokes whole-pixel segments, one pixel wide, antialiasing off.
    void draw_rounded(const std::vector<reference::int_line>& lines);

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

#endif
