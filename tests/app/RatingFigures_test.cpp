// The rater's arithmetic: the 95 % interval of a win rate, nearest-rank
// percentiles, and the figures of a bot and of the idle player from runs.

#include "app/RatingFigures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Feeds small hand-made run lists and counts through RatingMath and compares the results with
// numbers that can be worked out on paper. Runs become counts first, then rates over the games
// played, then percentiles over the times of one kind of ending. The last test carries such
// figures on into the text row and the JSON, where a figure that does not exist still has to be
// written somehow.
TEST(RatingMathTest, WilsonIntervalsOfKnownRates) {
  struct Case {
    int k, n;
    double low, high;
  };
  // Reference values of the Wilson score interval at z = 1.96.
  for (Case c : {Case{0, 20, 0.0, 0.1611}, Case{20, 20, 0.8389, 1.0}, Case{10, 20, 0.2993, 0.7007},
                 Case{36, 40, 0.7695, 0.9604}, Case{1, 1, 0.2065, 1.0}}) {
    SCOPED_TRACE(std::to_string(c.k) + " of " + std::to_string(c.n));
    // Both start at -1, outside any rate, so a bound that Wilson leaves unset fails even where 0
    // is expected.
    double low = -1, high = -1;
    RatingMath::Wilson(c.k, c.n, low, high);
    EXPECT_NEAR(low, c.low, 1e-4);
    EXPECT_NEAR(high, c.high, 1e-4);
  }
  double low = -1, high = -1;
  RatingMath::Wilson(0, 0, low, high);  // no runs: nothing is known
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);
}

TEST(RatingMathTest, PercentilesAreNearestRank) {
  const std::vector<double> ten = {10, 1, 9, 2, 8, 3, 7, 4, 6, 5};
  // The rank is the share of the count rounded up: 50 % of 10 is rank 5, so the value is 5 and not
  // an interpolated 5.5. The list is unsorted on purpose.
  EXPECT_EQ(RatingMath::Percentile(ten, 50), 5);
  EXPECT_EQ(RatingMath::Percentile(ten, 90), 9);
  EXPECT_EQ(RatingMath::Percentile(ten, 100), 10);
  EXPECT_EQ(RatingMath::Percentile({42}, 50), 42);
  EXPECT_EQ(RatingMath::Percentile({3, 1, 2}, 50), 2);
  EXPECT_FALSE(RatingMath::Percentile({}, 50).has_value());
}

TEST(RatingMathTest, BotAndIdleFiguresFromRuns) {
  const std::vector<RunOutcome> runs = {{RunEnd::Win, 10},  {RunEnd::Win, 30},  {RunEnd::Win, 20},
                                        {RunEnd::Lose, 50}, {RunEnd::Limit, 600}, {RunEnd::Failed, 0}};
  const BotFigures b = RatingMath::Bot("casual", runs);
  EXPECT_EQ(b.runs, 5);  // the failed run is no game
  EXPECT_EQ(b.wins, 3);
  EXPECT_EQ(b.losses, 1);
  EXPECT_EQ(b.limits, 1);
  EXPECT_EQ(b.failed, 1);
  EXPECT_DOUBLE_EQ(b.winRate, 0.6);
  // Only the winning times 10, 20 and 30 count: rank 2 of 3 gives 20, and 90 % of 3 is 2.7, so
  // rank 3 gives 30.
  EXPECT_EQ(b.median, 20);
  EXPECT_EQ(b.p90, 30);
  EXPECT_DOUBLE_EQ(b.quick, 0.2);  // one win under 15 s of five games

  const IdleFigures idle = RatingMath::Idle(runs);
  EXPECT_EQ(idle.losses, 1);
  EXPECT_EQ(idle.limits, 1);
  // One loss in five games; the failed run is left out of the divisor here too.
  EXPECT_DOUBLE_EQ(idle.lost, 0.2);
  EXPECT_EQ(idle.median, 50);
  EXPECT_FALSE(RatingMath::Idle({{RunEnd::Limit, 600}, {RunEnd::Limit, 600}}).median.has_value());
}

TEST(RatingFiguresTest, RowAndJsonSayNeverAndNone) {
  LevelFigures f;
  f.name = "maps/map7.csv";
  f.level = 7;
  f.bots.push_back(RatingMath::Bot("sharp", {{RunEnd::Lose, 40}, {RunEnd::Lose, 41}}));
  f.idle = RatingMath::Idle({{RunEnd::Limit, 600}, {RunEnd::Limit, 600}});
  const std::string row = FormatRatingRow(f);
  // No win in two runs still leaves an upper bound of 3.8416 / 5.8416, about 66 %. The dashes
  // stand for the missing win times.
  EXPECT_EQ(row,
            "maps/map7.csv (level 7): sharp 0% [0-66] -/- s; quick 0%; idle lost 0%, never; "
            "limit 2");
  std::ostringstream json;
  WriteRatingJson(json, {f}, 2);
  EXPECT_NE(json.str().find("\"median\": null"), std::string::npos) << json.str();
  EXPECT_NE(json.str().find("\"file\": \"maps/map7.csv\""), std::string::npos);
  EXPECT_NE(json.str().find("\"limit\": 2"), std::string::npos);
}

}  // namespace
