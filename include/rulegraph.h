// The graphics window, tied to the lifetime of one object, and the two page numbers for drawing
// on one page while showing the other.
#ifndef KOCH_RULEGRAPH_H
#define KOCH_RULEGRAPH_H

#include "graphics.h"

#include <cstdlib>
#include <iostream>

namespace rule_graph {

class graph {
public:
    // Opens the window, or reports the failure on the console and ends the process with
    // status 1: nothing of the dialogue can run without a window.
    graph() : p1(1), p2(0) {
        int driver = DETECT;
        int mode;
        initgraph(&driver, &mode, "");
        const int errorcode = graphresult();
        if (errorcode != grOk) {
            std::cout << "graph error, exit" << std::endl;
            std::exit(1);
        }
    }
    ~graph() { closegraph(-2); }
    graph(const graph&) = delete;
    graph& operator=(const graph&) = delete;

    void clear() { clearviewport(); }
    void swap_page() {
        p1 = p1 == 1 ? 0 : 1;
        p2 = p2 == 1 ? 0 : 1;
    }
    void vis_p_activ_p() {
        setvisualpage(p1);
        setactivepage(p2);
    }

private:
    int p1; // the page that vis_p_activ_p shows
    int p2; // the page that vis_p_activ_p draws on
};

} // namespace rule_graph

#endif
