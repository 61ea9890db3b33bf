// The crowd the render benchmark and the browser page put on the map: it
// holds its size while soldiers arrive and are replaced, sends only from the
// player's buildings, and never draws from the game's random numbers (a
// benchmark or a page with a crowd must not change what the game rolls).

#include "app/MarchingArmy.h"

#include <gtest/gtest.h>

#include <set>

#include "support/LevelFixture.h"

namespace {

// The player's building in one corner, a quiet opponent in the other, open
// ground between.
const std::vector<std::string> kBoard = {"2:5,1:00,1:00,1:00", "1:00,1:00,1:00,1:00",
                                         "1:00,1:00,1:00,3:5"};

TEST(MarchingArmyTest, HoldsItsSizeAsSoldiersArriveAndAreReplaced) {
  LevelFixture f;
  ASSERT_TRUE(f.Load(LevelFixture::Level(kBoard)));
  f.StartFight();
  MarchingArmy army(f.slot);
  ASSERT_TRUE(army.ok());

  Random::Seed(9);
  const float firstRoll = Random::Value();
  Random::Seed(9);
  // At most four new ones a call (a cell next to the building is no goal:
  // a pick of one sends nobody).
  int alive = 0;
  for (int call = 0; call < 10 && alive < 12; ++call) {
    const int now = army.Keep(12, 4);
    EXPECT_GE(now, alive);
    EXPECT_LE(now, alive + 4);
    alive = now;
  }
  EXPECT_EQ(alive, 12);
  EXPECT_EQ(Random::Value(), firstRoll) << "the army drew from the game's random numbers";

  std::set<long> seen;
  for (int frame = 0; frame < 300; ++frame) {
    f.driver.Frame();
    const int alive = army.Keep(12, 4);
    ASSERT_LE(alive, 12);
    const std::vector<SceneObject*> soldiers = f.Soldiers(0);
    ASSERT_EQ(int(soldiers.size()), alive) << "frame " << frame;
    for (SceneObject* s : soldiers) seen.insert(s->id());
  }
  EXPECT_EQ(army.Keep(12, 4), 12);
  // Five seconds at three cells a second over a four-cell board: every
  // soldier has arrived several times over and been replaced.
  EXPECT_GT(seen.size(), 36u);
}

TEST(MarchingArmyTest, NeedsABuildingOfThePlayerAndGround) {
  struct Case {
    std::vector<std::string> rows;
    bool ok;
  };
  const Case cases[] = {
      {kBoard, true},
      {{"3:5,1:00,1:00,4:5"}, false},  // no building of the player
      {{"2:5,0,0,3:5"}, false},        // no ground to march to
  };
  for (const Case& c : cases) {
    LevelFixture f;
    ASSERT_TRUE(f.Load(LevelFixture::Level(c.rows)));
    f.StartFight();
    MarchingArmy army(f.slot);
    EXPECT_EQ(army.ok(), c.ok) << c.rows[0];
    if (!c.ok) {
      EXPECT_EQ(army.Keep(10, 10), 0);
      EXPECT_TRUE(f.Soldiers().empty());
    }
  }
  EXPECT_FALSE(MarchingArmy(nullptr).ok());
}

}  // namespace
