// Drawing order of a triangle batch whose pieces take one of two programs (plain shapes and textured
// ones): the pieces, given back to front, are put in as few runs of one program as the picture allows.
// Blending depends only on the order in which each pixel receives its shapes, so a piece may move past
// any piece its footprint does not touch.
#pragma once

#include <vector>

namespace frontend {

struct BatchPiece {
    bool solid = false;                    // the kind of program it needs
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // a box holding every pixel it may touch
    int run = 0;                           // set by AssignBatchRuns
};

// Sets each piece's run. Runs alternate kinds, the even ones of the first piece's kind; a piece goes into
// the earliest run of its kind that is not before the run of any earlier piece it overlaps (boxes that
// touch overlap). Drawing the runs in order, each run's pieces in their given order, gives every pixel
// its pieces in the given order. Returns the number of runs.
int AssignBatchRuns(std::vector<BatchPiece>& pieces);

}  // namespace frontend
