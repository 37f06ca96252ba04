/*
 * Gives each piece the earliest run its overlaps with earlier pieces allow, so those must already
 * have their runs; the pairwise search grows with the square of the count.
 */
#include "frontend/common/batch_runs.h"

#include <algorithm>

namespace frontend {

int AssignBatchRuns(std::vector<BatchPiece>& pieces) {
    if (pieces.empty()) return 0;
    const bool firstSolid = pieces.front().solid;
    int last = 0;
    for (size_t j = 0; j < pieces.size(); ++j) {
        BatchPiece& p = pieces[j];
        int after = 0;
        for (size_t i = 0; i < j; ++i) {
            const BatchPiece& o = pieces[i];
            if (o.run <= after) continue;  // cannot hold it back any further
            if (o.x0 <= p.x1 && p.x0 <= o.x1 && o.y0 <= p.y1 && p.y0 <= o.y1) after = o.run;
        }
        const bool runSolid = (after % 2 == 0) == firstSolid;
        // With a solid first piece, a textured one held back by run 2 goes to run 3.
        p.run = runSolid == p.solid ? after : after + 1;
        last = std::max(last, p.run);
    }
    return last + 1;
}

}  // namespace frontend
