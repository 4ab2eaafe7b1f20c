// The peer: the same integer segments stroked by cairo on a 640 x 480 image surface.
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
    // One pixel wide, antialiasing off, one stroke per batch of segments.
    void draw(const std::vector<workload::int_line>& lines);

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

#endif
