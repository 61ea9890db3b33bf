// The player bot's estimates stay whole numbers whatever the board holds:
// growth that a target would gain while the soldiers walk is a real that can
// be enormous with absurd tuning, and it saturates instead of overflowing
// the cast (the sanitizer build checks float-to-int casts).

#include "app/PlayerBot.h"

#include <gtest/gtest.h>

#include "flow/GameData.h"
#include "support/LevelFixture.h"
#include "units/SquarCore.h"

namespace {

TEST(PlayerBotTest, HugeCountsAndRiseSpeedsGiveSaturatedEstimates) {
  struct Case {
    const char* name;
    float riseOthers;  // rise speed of the target's kind, as stored
    bool topOfInt;     // both buildings hold counts near the top of int
    bool attacks;
  } cases[] = {
      {"a plain board", 1, false, true},
      // About 1.6e19 troops of growth on the way: far past any int.
      {"a rise speed of 8.6e33", 8.6e33f, false, false},
      {"counts at the top of int", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelFixture f;
    ASSERT_TRUE(f.Load(LevelFixture::Level({"2:40,0,3:5"}, 0, 0, 0, 1000, 1000, 1000)));
    f.StartFight();
    if (c.topOfInt) {
      f.Squar(0)->SetCount(2147483647);
      f.Squar(200)->SetCount(2147483640);
    }
    const float rise[3] = {1, 1, c.riseOthers};
    const float limit[3] = {2000000, 2000000, 2e9f};
    GameData::GetInstance().SetRise(rise, limit);
    PlayerBot bot(f.driver);
    const PlayerBot::Plan plan = bot.Choose();
    EXPECT_EQ(plan.attack, c.attacks);
    if (c.attacks) {
      EXPECT_EQ(plan.target, f.At(200));
    }
  }
}

}  // namespace
