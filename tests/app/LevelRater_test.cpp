// The level rater on tiny levels whose outcome is known: a level nobody can
// win, one that plays itself, one without an opponent; the same figures
// whether the runs are played here or by worker processes.

#include "app/LevelRater.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/Engine.h"
#include "support/LevelFixture.h"

namespace {

RatedLevel Rated(const std::string& name, const std::vector<std::string>& rows, float riseOther,
                 float limitPlayer, float limitOther) {
  RatedLevel r;
  r.name = name;
  r.number = 12;
  r.text = LevelFixture::Level(rows, 0, 0, riseOther, limitPlayer, 20, limitOther);
  return r;
}

// The player's one building holds 1 troop and may hold no more; the
// opponent has 40 and takes it.
RatedLevel Unwinnable() { return Rated("unwinnable", {"2:1,0,0,0,3:40"}, 0, 1, 40); }
// 30 troops beside a building of none that barely grows.
RatedLevel PlaysItself() { return Rated("plays itself", {"2:30,0,3:0"}, -0.9f, 30, 5); }
// A fort and nothing else: the bot takes it, the idle player never loses.
RatedLevel NoOpponent() { return Rated("no opponent", {"2:5,0,0,1:3"}, 0, 30, 30); }

RaterOptions Quick(int workers) {
  RaterOptions o;
  o.seeds = 6;
  o.workers = workers;
  o.limitSeconds = 60;
  return o;
}

class LevelRaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::CloseInMemory();
    Log::SetConsole(false);
  }
};

TEST_F(LevelRaterTest, KnownOutcomesGiveTheirFigures) {
  const std::vector<LevelFigures> f =
      RateLevels({Unwinnable(), PlaysItself(), NoOpponent()}, Quick(1));
  ASSERT_EQ(f.size(), 3u);

  for (const BotFigures& b : f[0].bots) {
    SCOPED_TRACE(b.bot);
    EXPECT_EQ(b.runs, 6);
    EXPECT_EQ(b.wins, 0);
    EXPECT_EQ(b.losses, 6);
    EXPECT_EQ(b.winRate, 0);
    EXPECT_EQ(b.low, 0);
    EXPECT_NEAR(b.high, 0.39, 0.01);
    EXPECT_FALSE(b.median.has_value());
  }
  ASSERT_TRUE(f[0].idle.has_value());
  EXPECT_EQ(f[0].idle->lost, 1);
  ASSERT_TRUE(f[0].idle->median.has_value());
  EXPECT_LT(*f[0].idle->median, 20);

  for (const BotFigures& b : f[1].bots) {
    SCOPED_TRACE(b.bot);
    EXPECT_EQ(b.winRate, 1);
    EXPECT_EQ(b.quick, 1);
    EXPECT_LT(*b.p90, RatingMath::kQuickSeconds);
  }
  EXPECT_EQ(f[1].Quick(), 1);
  // The casual bot takes a reaction time longer than the sharp one.
  EXPECT_GT(*f[1].Bot("casual")->median, *f[1].Bot("sharp")->median + 0.9);

  for (const BotFigures& b : f[2].bots) EXPECT_EQ(b.winRate, 1) << b.bot;
  EXPECT_EQ(f[2].idle->lost, 0);
  EXPECT_EQ(f[2].idle->limits, 6);
  EXPECT_FALSE(f[2].idle->median.has_value());
  EXPECT_NE(FormatRatingRow(f[2]).find("idle lost 0%, never; limit 6"), std::string::npos)
      << FormatRatingRow(f[2]);
}

TEST_F(LevelRaterTest, SameSeedsGiveTheSameFiguresWhereverTheyRun) {
  auto json = [](int workers) {
    std::ostringstream out;
    WriteRatingJson(out, RateLevels({Unwinnable(), NoOpponent()}, Quick(workers)), 6);
    return out.str();
  };
  const std::string here = json(1);
  EXPECT_EQ(json(1), here);
  EXPECT_EQ(json(3), here);  // worker processes
}

TEST_F(LevelRaterTest, TheDollStandsWhereTheRatedLevelSays) {
  // A march of 61 cells takes the soldiers 20 s; the doll's laser clears
  // the map 15 s into the fight, so with the doll the march never arrives.
  std::string row = "2:30";
  for (int i = 0; i < 60; ++i) row += ",0";
  row += ",3:0";
  RatedLevel plain = Rated("plain", {row}, -1, 30, 5);
  RatedLevel doll = plain;
  doll.doll = true;
  RaterOptions o = Quick(1);
  o.seeds = 2;
  o.bots = {BotStrength::Sharp()};
  o.idle = false;
  const std::vector<LevelFigures> f = RateLevels({plain, doll}, o);
  EXPECT_FALSE(f[0].doll);
  EXPECT_EQ(f[0].bots[0].winRate, 1);
  EXPECT_TRUE(f[1].doll);
  EXPECT_EQ(f[1].bots[0].winRate, 0);
  EXPECT_EQ(f[1].bots[0].limits, 2);
}

}  // namespace
