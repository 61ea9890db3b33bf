// Whole games without a window: the headless run presses the buttons itself,
// the player bot plays through the pointer, and the run reports each
// finished level. The same seed and inputs give the same event trace.

#include "app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/PlayerBot.h"
#include "app/Trace.h"
#include "ai/EnemyAI.h"
#include "units/EnemySquar.h"
#include "flow/PlayerData.h"
#include "platform/Engine.h"

namespace {

class HeadlessGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::CloseInMemory();
    Log::SetConsole(false);
    DataFiles::SetFolder(TINTWAR_SOURCE_DIR "/data");
  }
  void TearDown() override {
    Trace::Close();
    Resources::KeepThroughClear(false);
  }

  // The trace of one whole game over a fresh in-memory store.
  static std::vector<std::string> CapturedTrace(const HeadlessOptions& o) {
    Store::CloseInMemory();
    Trace::StartCapture();
    {
      HeadlessGame game(o);
      game.Run();
    }
    std::vector<std::string> lines = Trace::Captured();
    Trace::Close();
    return lines;
  }

  static HeadlessOptions Options(int level, bool autoplay) {
    HeadlessOptions o;
    o.level = level;
    o.autoplay = autoplay;
    o.levels = 1;
    o.seconds = 300;
    return o;
  }
};

TEST_F(HeadlessGameTest, TheBotWinsTheFirstLevel) {
  HeadlessGame game(Options(1, true));
  game.Run();
  ASSERT_EQ(game.results().size(), 1u);
  EXPECT_EQ(game.results()[0].level, 1);
  EXPECT_TRUE(game.results()[0].win);
  EXPECT_GT(game.bot()->gestures, 0);
  EXPECT_EQ(Store::GetInt("levelInfo"), 2);
}

TEST_F(HeadlessGameTest, AnIdlePlayerLosesAgainstAnActiveOpponent) {
  HeadlessGame game(Options(2, false));
  game.Run();
  ASSERT_EQ(game.results().size(), 1u);
  EXPECT_FALSE(game.results()[0].win);
  EXPECT_EQ(Store::GetInt("levelInfo"), 2);
}

TEST_F(HeadlessGameTest, TheBotPlaysOnlyThroughThePointer) {
  // Each gesture is a press on one of the player's buildings, a drag and a
  // release; the bot waits half a second between gestures.
  HeadlessOptions o = Options(3, true);
  o.seconds = 30;
  HeadlessGame game(o);
  int presses = 0, onOwn = 0;
  double lastPress = -1, leastGap = 1e9;
  while (!game.Done()) {
    game.Frame();
    if (Pointer::pressed() && PlayerData::GetInstance().isfighting) {
      if (lastPress >= 0) leastGap = std::min(leastGap, game.time() - lastPress);
      lastPress = game.time();
      ++presses;
      const SceneObject* cam = Scene::Current().MainCamera();
      const SceneObject* hit = Physics::Raycast(
          CameraMath::ScreenPointToRay(*cam, Pointer::position()), 1000, "Default");
      if (hit && hit->tag() == "Our") ++onOwn;
    }
  }
  EXPECT_GE(presses, 2);
  EXPECT_EQ(onOwn, presses);
  EXPECT_GE(leastGap, 0.5 - 1e-6);
}

TEST_F(HeadlessGameTest, TheSameSeedGivesTheSameTraceTwice) {
  auto run = [](uint64_t seed) {
    HeadlessOptions o = Options(3, true);
    o.levels = 0;
    o.seconds = 40;
    o.seed = seed;
    return CapturedTrace(o);
  };
  const std::vector<std::string> first = run(5);
  const std::vector<std::string> second = run(5);
  ASSERT_GT(first.size(), 5u);
  EXPECT_EQ(first, second);
  bool orders = false;
  for (const std::string& l : first) orders = orders || l.find("\"ai_order\"") != std::string::npos;
  EXPECT_TRUE(orders);
  EXPECT_NE(run(6), first);
}

// A process that plays many games makes the content once and keeps it
// (keepContent): a game over content that earlier games have played with,
// the skin screen visit included, traces exactly as one over fresh content.
TEST_F(HeadlessGameTest, KeptContentPlaysAsFreshContent) {
  auto run = [](int level, bool keep, int levels) {
    HeadlessOptions o = Options(level, true);
    o.levels = levels;
    o.seconds = 200;
    o.keepContent = keep;
    return CapturedTrace(o);
  };
  // Level 5 has the boss doll.
  const std::vector<std::string> fresh = run(5, false, 1);
  run(1, true, 2);
  const SceneObject* soldier = Resources::Template("Prefabs/Soldier");
  const std::vector<std::string> kept = run(5, true, 1);
  EXPECT_EQ(Resources::Template("Prefabs/Soldier"), soldier);  // made once, not again
  Resources::KeepThroughClear(false);
  ASSERT_GT(fresh.size(), 20u);
  EXPECT_EQ(kept, fresh);
}

// A bot that never finds a move leaves the game exactly as it would be
// without one (the play fuzz target relies on this to skip the game without
// the bot): its looks at the board draw no random number and change nothing.
// Here the player's building is walled in while two computer camps fight.
TEST_F(HeadlessGameTest, ABotWithoutAMoveChangesNothing) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("tintwar-nomove-" + std::to_string(::getpid()));
  fs::create_directories(folder / "maps");
  std::ofstream(folder / "maps" / "map1.csv")
      << "h,a,b,c,d,e,f\nrise,0,0,2\nlimit,30,30,60\nr,2:10,0:1,3:40,0,4:5,0";
  std::ofstream(folder / "campaign.csv") << "level,doll\n1,0\n";
  DataFiles::SetFolder(folder.string());
  auto run = [](bool bot, int& gestures) {
    HeadlessOptions o = Options(1, bot);
    o.dt = 1.0f / 3.0f;
    o.levels = 0;
    o.seconds = 0;
    o.frames = 240;
    Store::CloseInMemory();
    Trace::StartCapture();
    {
      HeadlessGame game(o);
      game.Run();
      gestures = game.bot() ? game.bot()->gestures : 0;
    }
    std::vector<std::string> lines = Trace::Captured();
    Trace::Close();
    return lines;
  };
  int gestures = -1, none = -1;
  const std::vector<std::string> withBot = run(true, gestures);
  const std::vector<std::string> without = run(false, none);
  DataFiles::SetFolder(TINTWAR_SOURCE_DIR "/data");
  fs::remove_all(folder);
  EXPECT_EQ(gestures, 0);
  bool orders = false, captures = false;
  for (const std::string& l : without) {
    orders = orders || l.find("\"ai_order\"") != std::string::npos;
    captures = captures || l.find("\"capture\"") != std::string::npos;
  }
  EXPECT_TRUE(orders);
  EXPECT_TRUE(captures);
  EXPECT_EQ(withBot, without);
}

// The wall bands around the map are scenery: a game without them (the play
// fuzz target leaves them out of most of its games) plays the very same
// frames. Cases: the first level, the boss doll's level at the long frame,
// the widest and the tallest maps, a move on to the next level (the second
// slot is built and the first one cleaned), and a game without the bot.
TEST_F(HeadlessGameTest, TheWallBandsChangeNoPlay) {
  struct Case {
    int level;
    float dt;
    bool bot;
    int levels;
  };
  const Case cases[] = {{1, 1.0f / 60.0f, true, 2},  {5, 1.0f / 3.0f, true, 1},
                        {86, 1.0f / 60.0f, true, 1}, {85, 1.0f / 3.0f, true, 1},
                        {4, 1.0f / 3.0f, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " dt " + std::to_string(c.dt) +
                 (c.bot ? " with the bot" : " without the bot"));
    auto run = [&c](bool walls, int& blocks) {
      HeadlessOptions o = Options(c.level, c.bot);
      o.dt = c.dt;
      o.levels = c.levels;
      o.seconds = 120;
      o.walls = walls;
      Store::CloseInMemory();
      Trace::StartCapture();
      std::ostringstream report;
      {
        HeadlessGame game(o);
        blocks = -1;
        while (!game.Done()) {
          game.Frame();
          if (game.frames() == 30) blocks = game.refs().slot1->findChild("TopWall")->childCount();
        }
        game.Report(report);
      }
      std::vector<std::string> lines = Trace::Captured();
      Trace::Close();
      lines.push_back(report.str());
      return lines;
    };
    int blocks = 0, none = 0;
    const std::vector<std::string> with = run(true, blocks);
    const std::vector<std::string> without = run(false, none);
    EXPECT_GT(blocks, 100);
    EXPECT_EQ(none, 0);
    ASSERT_GT(with.size(), 10u);
    EXPECT_EQ(with, without);
  }
}

// Each computer camp's count of running orders is the number of its
// buildings carrying one out, frame after frame of real play, captures
// included: it never falls below zero nor rises above the camp's limit.
TEST_F(HeadlessGameTest, RunningOrderCountsMatchTheBuildingsThatSend) {
  for (int level : {7, 9, 10}) {
    SCOPED_TRACE(level);
    HeadlessOptions o = Options(level, true);
    o.seconds = 150;
    HeadlessGame game(o);
    int checked = 0;
    while (!game.Done()) {
      game.Frame();
      for (EnemyAI* ai : Scene::Current().FindComponents<EnemyAI>()) {
        if (ai->isaiaction) continue;
        std::array<int, 3> sending{0, 0, 0};
        for (const ObjectRef& h : ai->houseVector) {
          if (!h) continue;
          const EnemySquar* e = h->getComponent<EnemySquar>();
          const int camp = EnemyAI::CampNumber(h->tag());
          if (e && e->actionAI && camp >= 2 && camp <= 4) ++sending[camp - 2];
        }
        for (int c = 0; c < 3; ++c) {
          ASSERT_EQ(ai->actionNum[c], sending[c]) << "camp " << c + 2 << " at " << game.time();
          ASSERT_LE(ai->actionNum[c], ai->maxAction);
        }
        ++checked;
      }
    }
    EXPECT_GT(checked, 1000);
  }
}

TEST_F(HeadlessGameTest, StartsAtTheStoredLevelUnlessALevelIsGiven) {
  struct Case {
    int stored;
    int option;
    int plays;
  };
  for (Case c : {Case{4, 0, 4}, Case{4, 2, 2}, Case{0, 0, 1}}) {
    Store::CloseInMemory();
    if (c.stored) Store::SetInt("levelInfo", c.stored);
    HeadlessOptions o = Options(c.option, false);
    o.levels = 0;
    o.frames = 5;
    HeadlessGame game(o);
    game.Run();
    EXPECT_EQ(PlayerData::GetInstance().getLevelInfo(), c.plays) << c.stored << " " << c.option;
    EXPECT_TRUE(PlayerData::GetInstance().isfighting);  // the run pressed play itself
  }
}

TEST_F(HeadlessGameTest, ReportsEachLevelAndTheCounts) {
  HeadlessOptions o = Options(1, true);
  o.levels = 2;
  o.seconds = 400;
  o.trace = ::testing::TempDir() + "tintwar_trace.jsonl";
  std::ostringstream out;
  EXPECT_EQ(RunHeadlessGame(o, out), 0);
  std::istringstream lines(out.str());
  std::string l1, l2, last;
  std::getline(lines, l1);
  std::getline(lines, l2);
  std::getline(lines, last);
  EXPECT_EQ(l1.rfind("level 1: win after ", 0), 0u) << l1;
  EXPECT_EQ(l2.rfind("level 2: ", 0), 0u) << l2;
  EXPECT_EQ(last.rfind("result: 2 levels, ", 0), 0u) << last;

  std::optional<std::string> trace = DataFiles::ReadPath(o.trace);
  ASSERT_TRUE(trace.has_value());
  EXPECT_NE(trace->find("\"event\":\"level_start\",\"level\":1"), std::string::npos);
  EXPECT_NE(trace->find("\"event\":\"level_end\",\"level\":1,\"result\":\"win\""),
            std::string::npos);
  EXPECT_NE(trace->find("\"event\":\"level_start\",\"level\":2"), std::string::npos);
}

// The value of a whole-number field of a trace line, or -1.
int FieldOf(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const size_t at = line.find(tag);
  if (at == std::string::npos) return -1;
  return std::atoi(line.c_str() + at + tag.size());
}

bool IsEvent(const std::string& line, const std::string& name) {
  return line.find("\"event\":\"" + name + "\"") != std::string::npos;
}

// On the first win screen the bot opens the skin screen, picks a soldier
// skin that is not in use, and closes it; the player's soldiers of the next
// level wear it.
TEST_F(HeadlessGameTest, TheBotChoosesASkinThatLaterSoldiersWear) {
  HeadlessOptions o = Options(1, true);
  o.levels = 0;
  o.seconds = 20;
  Trace::StartCapture();
  HeadlessGame game(o);
  game.Run();
  const std::vector<std::string> lines = Trace::Captured();

  int chosen = -1, firstSkin = -1, laterSkin = -1;
  bool opened = false, closed = false, nextAfterClose = false;
  for (const std::string& l : lines) {
    if (IsEvent(l, "skin_open")) opened = true;
    if (IsEvent(l, "skin_choose")) {
      EXPECT_TRUE(opened) << l;
      EXPECT_EQ(FieldOf(l, "type"), 1) << l;
      EXPECT_NE(l.find("\"locked\":false"), std::string::npos) << l;
      chosen = FieldOf(l, "skin");
    }
    if (IsEvent(l, "skin_close")) {
      closed = true;
      EXPECT_EQ(FieldOf(l, "soldier"), chosen) << l;
    }
    if (closed && IsEvent(l, "button") && l.find("nextBtn") != std::string::npos)
      nextAfterClose = true;
    if (IsEvent(l, "soldier") && l.find("\"camp\":\"Our\"") != std::string::npos) {
      if (!opened && firstSkin < 0) firstSkin = FieldOf(l, "skin");
      if (nextAfterClose && laterSkin < 0) laterSkin = FieldOf(l, "skin");
    }
  }
  EXPECT_EQ(firstSkin, 1);  // level 1 is played in the first skin
  EXPECT_GT(chosen, 1);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(nextAfterClose);
  EXPECT_EQ(laterSkin, chosen);
  EXPECT_EQ(Store::GetInt("mysoldierskin"), chosen);
  EXPECT_FALSE(game.refs().skinshop->activeInHierarchy());
  EXPECT_EQ(game.bot()->chosenSkin, chosen);
}

// A replay builds the same slot again with new buildings: the trace follows
// the new ones, so the replayed fight's dispatches and captures are there.
TEST_F(HeadlessGameTest, TheTraceFollowsAReplayedLevel) {
  HeadlessOptions o = Options(2, false);
  o.levels = 2;
  o.seconds = 400;
  Trace::StartCapture();
  HeadlessGame game(o);
  game.Run();
  ASSERT_EQ(game.results().size(), 2u);
  EXPECT_FALSE(game.results()[1].win);
  int starts = 0, capturesInReplay = 0;
  for (const std::string& l : Trace::Captured()) {
    if (IsEvent(l, "level_start")) ++starts;
    if (starts == 2 && IsEvent(l, "capture")) ++capturesInReplay;
  }
  EXPECT_EQ(starts, 2);
  EXPECT_GT(capturesInReplay, 0);
}

TEST_F(HeadlessGameTest, StopsAfterTheGivenFrames) {
  HeadlessOptions o = Options(1, false);
  o.levels = 0;
  o.seconds = 0;
  o.frames = 90;
  HeadlessGame game(o);
  game.Run();
  EXPECT_EQ(game.frames(), 90);
  EXPECT_TRUE(game.results().empty());
}

// The campaign goes on past the first ten levels: the bot plays from level 1,
// through every win screen's next-level button, and level 10 leads to 11.
TEST_F(HeadlessGameTest, TheBotPlaysFromLevelOnePastLevelTenIntoEleven) {
  HeadlessOptions o = Options(1, true);
  o.levels = 0;
  o.seconds = 4000;
  HeadlessGame game(o);
  bool tenWon = false;
  while (!game.Done() && PlayerData::GetInstance().getLevelInfo() < 11) {
    game.Frame();
    // The game's own look-up of the opponent in play finds what a search
    // of the whole scene finds, through both slots and every level change.
    ASSERT_EQ(game.ShownAI(), Scene::Current().FindComponent<EnemyAI>()) << "frame " << game.frames();
  }
  for (const LevelResult& r : game.results()) tenWon = tenWon || (r.level == 10 && r.win);
  ASSERT_TRUE(tenWon) << "level reached: " << PlayerData::GetInstance().getLevelInfo();
  EXPECT_EQ(PlayerData::GetInstance().getLevelInfo(), 11);
  // Level 11 is built and its fight begins.
  while (!game.Done() && !PlayerData::GetInstance().isfighting) game.Frame();
  game.Frame();
  EnemyAI* ai = Scene::Current().FindComponent<EnemyAI>();
  ASSERT_NE(ai, nullptr);
  EXPECT_FALSE(ai->houseVector.empty());
  EXPECT_EQ(game.fightTime() > 0, true);
}

}  // namespace
