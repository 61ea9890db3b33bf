// The player bot's strengths: the casual bot moves a reaction time after it
// has chosen and reads counts only roughly; the patient bot attacks only
// with a full building; the sharp bot reads exactly and moves at once. Its
// estimates stay whole numbers whatever the board holds.

#include "app/PlayerBot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ai/EnemyAI.h"
#include "app/HeadlessGame.h"
#include "flow/GameData.h"
#include "map/NodeManager.h"
#include "platform/Engine.h"
#include "support/LevelFixture.h"
#include "units/SquarCore.h"

namespace fs = std::filesystem;

namespace {

class PlayerBotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::CloseInMemory();
    Log::SetConsole(false);
    folder_ = fs::temp_directory_path() / ("tintwar-bot-" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "maps");
    DataFiles::SetFolder(folder_.string());
  }
  void TearDown() override { fs::remove_all(folder_); }

  void WriteLevel(const std::string& text) {
    std::ofstream(folder_ / "maps" / "map12.csv") << text;
    std::ofstream(folder_ / "campaign.csv") << "level,doll\n12,0\n";
  }

  // Plays until the bot's first gesture; the fight time it came at and the
  // troops its source held then.
  struct First {
    double at = -1;
    int troops = -1;
  };
  First FirstGesture(const BotStrength& strength) {
    HeadlessOptions o;
    o.level = 12;
    o.autoplay = true;
    o.bot = strength;
    o.seed = 5;
    o.seconds = 120;
    HeadlessGame game(o);
    First first;
    while (!game.Done() && game.bot()->gestures == 0) game.Frame();
    if (game.bot()->gestures == 0) return first;
    first.at = game.fightTime();
    for (const ObjectRef& h : Scene::Current().FindComponent<EnemyAI>()->houseVector)
      if (h && h->tag() == "Our") first.troops = std::atoi(h->findChild("Text")->label()->text.c_str());
    return first;
  }

  fs::path folder_;
};

TEST_F(PlayerBotTest, EachStrengthMakesItsFirstMoveWhenItShould) {
  // The player's 10 troops against a building of 2 that does not grow; the
  // player's buildings hold up to 25.
  WriteLevel(LevelFixture::Level({"2:10,0,0,3:2"}, 0, 0, -1, 25, 20, 20));
  const First sharp = FirstGesture(BotStrength::Sharp());
  const First casual = FirstGesture(BotStrength::Casual());
  const First patient = FirstGesture(BotStrength::Patient());
  ASSERT_GE(sharp.at, 0);
  EXPECT_LT(sharp.at, 0.6);
  // The casual bot chose at the same look and moved a reaction time later.
  EXPECT_GE(casual.at - sharp.at, 1.0);
  EXPECT_LE(casual.at - sharp.at, 2.05);
  // The patient bot waited until the building had grown to its limit.
  EXPECT_GT(patient.at, 10);
  EXPECT_GE(patient.troops, 24);
}

TEST_F(PlayerBotTest, OnlyTheCasualBotMisreadsCounts) {
  // Neither side can afford an attack over the ten cells between them.
  WriteLevel(LevelFixture::Level({"2:30,0,0,0,0,0,0,0,0,0,3:40"}, 0, 0, -1, 30, 20, 40));
  struct Case {
    BotStrength strength;
    bool exact;
  };
  for (const Case& c : {Case{BotStrength::Sharp(), true}, Case{BotStrength::Casual(), false},
                        Case{BotStrength::Patient(), true}}) {
    SCOPED_TRACE(c.strength.name);
    HeadlessOptions o;
    o.level = 12;
    o.autoplay = true;
    o.bot = c.strength;
    o.seconds = 30;
    HeadlessGame game(o);
    game.Frame();
    SceneObject* big = nullptr;
    for (const ObjectRef& h : Scene::Current().FindComponent<EnemyAI>()->houseVector)
      if (h && h->findChild("Text")->label()->text == "40") big = h.get();
    ASSERT_NE(big, nullptr);
    // Look after look, the count of 40 is read within a tenth of it, and
    // not always right.
    int off = 0;
    for (int look = 0; look < 40; ++look) {
      const int seen = game.bot()->SeenCount(big);
      EXPECT_LE(std::abs(seen - 40), 4);
      if (seen != 40) ++off;
      for (int f = 0; f < 16; ++f) game.Frame();
    }
    if (c.exact)
      EXPECT_EQ(off, 0);
    else
      EXPECT_GT(off, 10);
  }
}

TEST(BotStrengthTest, PresetsByName) {
  for (const std::string& name : BotStrength::Names()) {
    std::optional<BotStrength> s = BotStrength::Named(name);
    ASSERT_TRUE(s.has_value()) << name;
    EXPECT_EQ(s->name, name);
  }
  EXPECT_FALSE(BotStrength::Named("clever").has_value());
  // The sharp bot is the bot as it was before strengths existed.
  const BotStrength sharp = BotStrength::Sharp();
  EXPECT_EQ(sharp.reaction, 0);
  EXPECT_EQ(sharp.misjudge, 0);
  EXPECT_EQ(sharp.spareTroops, 1);
  EXPECT_FALSE(sharp.waitForFull);
}

TEST(PlayerBotEstimates, HugeCountsAndRiseSpeedsGiveSaturatedEstimates) {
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

// The bot keeps the paths it has found while the grid model stays the same;
// a grid that changed under it (here the only road is blocked, then opened
// again) is searched afresh, never read from the kept paths.
TEST(PlayerBotPaths, ABlockedRoadIsSeenAtTheNextLook) {
  LevelFixture f;
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:40,0,3:5"})));
  f.StartFight();
  PlayerBot bot(f.driver);
  EXPECT_EQ(bot.Choose().target, f.At(200));
  NodeManager::GetInstance().SetObstacle(1, 0);
  EXPECT_EQ(bot.Choose().target, nullptr);
  NodeManager::GetInstance().obstacle[1][0] = false;
  EXPECT_EQ(bot.Choose().target, f.At(200));
}

}  // namespace
