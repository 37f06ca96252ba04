// The drawing order of the renderer's triangle batch: pieces that need different programs are gathered
// into few runs, and a piece never moves past an earlier piece it may overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "frontend/common/batch_runs.h"

namespace frontend_test {
namespace {

using frontend::BatchPiece;

BatchPiece Piece(bool solid, float x0, float y0, float x1, float y1) {
    BatchPiece p;
    p.solid = solid;
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    return p;
}

std::vector<int> Runs(std::vector<BatchPiece> pieces) {
    frontend::AssignBatchRuns(pieces);
    std::vector<int> runs;
    for (const BatchPiece& p : pieces) runs.push_back(p.run);
    return runs;
}

constexpr bool kSolid = true, kText = false;

TEST(BatchRuns, GathersPiecesThatDoNotOverlap) {
    struct Case {
        const char* what;
        std::vector<BatchPiece> pieces;
        std::vector<int> runs;
    };
    const std::vector<Case> cases = {
        {"labels apart: all plates, then all texts",
         {Piece(kSolid, 0, 0, 10, 10), Piece(kText, 1, 1, 9, 9), Piece(kSolid, 20, 0, 30, 10),
          Piece(kText, 21, 1, 29, 9)},
         {0, 1, 0, 1}},
        {"a plate over the text of the label behind it comes after that text",
         {Piece(kSolid, 0, 0, 10, 10), Piece(kText, 1, 1, 9, 9), Piece(kSolid, 5, 5, 15, 15),
          Piece(kText, 6, 6, 14, 14)},
         {0, 1, 2, 3}},
        {"overlapping only a piece of its own kind keeps to that run",
         {Piece(kSolid, 0, 0, 10, 10), Piece(kText, 50, 50, 60, 60), Piece(kSolid, 5, 5, 15, 15)},
         {0, 1, 0}},
        {"boxes that touch count as overlapping",
         {Piece(kText, 0, 0, 10, 10), Piece(kSolid, 10, 0, 20, 10), Piece(kText, 20, 0, 30, 10)},
         {0, 1, 2}},
        {"the first piece's kind takes the even runs",
         {Piece(kText, 0, 0, 1, 1), Piece(kSolid, 5, 5, 6, 6)},
         {0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(Runs(c.pieces), c.runs) << c.what;
    std::vector<BatchPiece> none;
    EXPECT_EQ(frontend::AssignBatchRuns(none), 0);
}

// On random batches: runs alternate kinds, no piece is drawn before an earlier piece it overlaps, the
// count returned is the number of runs used, and never more than drawing in the given order takes.
TEST(BatchRuns, NeverReordersOverlappingPieces) {
    std::mt19937 random(19);
    std::uniform_real_distribution<float> place(0.0f, 100.0f), size(0.0f, 30.0f);
    for (int batch = 0; batch < 300; ++batch) {
        std::vector<BatchPiece> pieces(1 + random() % 40);
        for (BatchPiece& p : pieces) {
            p = Piece(random() % 2 == 0, place(random), place(random), 0, 0);
            p.x1 = p.x0 + size(random);
            p.y1 = p.y0 + size(random);
        }
        int inOrder = 1;
        for (size_t i = 1; i < pieces.size(); ++i) inOrder += pieces[i].solid != pieces[i - 1].solid;
        const int count = frontend::AssignBatchRuns(pieces);
        EXPECT_LE(count, inOrder);
        int highest = 0;
        for (size_t j = 0; j < pieces.size(); ++j) {
            const BatchPiece& b = pieces[j];
            highest = std::max(highest, b.run);
            EXPECT_EQ((b.run % 2 == 0) == pieces.front().solid, b.solid);
            for (size_t i = 0; i < j; ++i) {
                const BatchPiece& a = pieces[i];
                const bool overlap = a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
                if (overlap)
                    EXPECT_LE(a.run, b.run) << "batch " << batch << ": piece " << j << " before " << i;
            }
        }
        EXPECT_EQ(count, highest + 1);
    }
}

}  // namespace
}  // namespace frontend_test
