// The cap on effect pieces: a frame with hundreds of bursts stays within the
// budget, every burst keeps its ring or flash while the budget allows, and
// the thinned pieces are spread over the bursts and over each burst.

#include "sdl/EffectBudget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(EffectBudget, ACrowdedFrameStaysWithinTheBudget) {
  struct Case {
    int bursts, smallEach, budget;
  };
  const Case cases[] = {
      {10, 8, 1200},    // a few bursts: nothing is dropped
      {150, 8, 1200},   // 1,350 pieces: the sparks are thinned
      {700, 6, 1200},   // an army dyes the ground at once
      {1199, 6, 1200},  // one small piece left to share
      {3000, 8, 1200},  // more bursts than the budget: rings thinned too
      {5, 90, 100},     // confetti of a win
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bursts << " bursts of " << c.smallEach << " within "
                                    << c.budget);
    const EffectShare share = ShareEffectBudget(c.bursts, c.bursts * c.smallEach, c.budget);
    int leads = 0, small = 0;
    SmallPieceDealer dealer(share.smallShare);
    for (int j = 0; j < c.bursts; ++j) {
      leads += KeptPiece(j, c.bursts, share.leads);
      const int keep = dealer.Next(c.smallEach);
      EXPECT_GE(keep, 0);
      EXPECT_LE(keep, c.smallEach);
      small += keep;
    }
    EXPECT_EQ(leads, std::min(c.bursts, c.budget));
    EXPECT_LE(leads + small, c.budget);
    const int all = c.bursts * (1 + c.smallEach);
    if (all <= c.budget) {
      EXPECT_EQ(leads + small, all);
    }
    // What is kept uses the budget up, give or take one piece of rounding.
    if (all > c.budget && c.bursts < c.budget) {
      EXPECT_GE(leads + small, c.budget - 1);
    }
  }
}

TEST(EffectBudget, KeptPiecesAreSpreadEvenly) {
  // Half of eight sparks: every other one, so the burst stays round.
  std::vector<int> kept;
  for (int i = 0; i < 8; ++i)
    if (KeptPiece(i, 8, 4)) kept.push_back(i);
  EXPECT_EQ(kept, (std::vector<int>{1, 3, 5, 7}));
  for (int keep = 0; keep <= 10; ++keep) {
    int count = 0, longestGap = 0, gap = 0;
    for (int i = 0; i < 10; ++i) {
      if (KeptPiece(i, 10, keep)) {
        ++count;
        gap = 0;
      } else {
        longestGap = std::max(longestGap, ++gap);
      }
    }
    EXPECT_EQ(count, keep);
    if (keep > 0) {
      EXPECT_LE(longestGap, (10 + keep - 1) / keep);
    }
  }
}

TEST(EffectBudget, SmallPiecesAreDealtOverTheBurstsNotToTheFirstOnes) {
  // A fifth of every burst's sparks: each of the bursts gets one or two, not
  // eight for the first fifth of them and none for the rest.
  SmallPieceDealer dealer(0.2f);
  for (int j = 0; j < 50; ++j) {
    const int keep = dealer.Next(8);
    EXPECT_GE(keep, 1) << j;
    EXPECT_LE(keep, 2) << j;
  }
}

}  // namespace
