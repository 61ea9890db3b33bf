// The fixed scripts of levels 91 and 95 to 99: the tables, the mode choice,
// the clock and its one step per track per frame, the log lines, the steps
// that find nothing to order, and the shipped maps that the scripts name.

#include <gtest/gtest.h>

#include <map>

#include "ai/ScriptTables.h"
#include "flow/GameHarness.h"
#include "app/Trace.h"
#include "map/AStar.h"
#include "map/NodeManager.h"

namespace {

std::vector<std::string> ScriptLines() {
  std::vector<std::string> out;
  for (const LogLine& l : Log::Captured())
    if (l.text.rfind("aswriteaction: ", 0) == 0) out.push_back(l.text);
  return out;
}

TEST(ScriptTablesTest, RunnableStepsPerLevel) {
  const std::map<int, int> runnable = {{91, 3}, {95, 8}, {96, 18}, {97, 12}, {98, 4}, {99, 4}};
  for (auto [level, expected] : runnable) {
    const EnemyAI::ScriptTable t = ScriptTables::Load(level);
    ASSERT_FALSE(t.empty()) << level;
    int n = 0;
    for (const auto& track : t)
      for (const auto& step : track) {
        if (step[0] == 0) break;  // an inert step ends its track
        ++n;
      }
    EXPECT_EQ(n, expected) << level;
  }
  for (int level : {0, 1, 10, 90, 92, 94, 100})
    EXPECT_TRUE(ScriptTables::Load(level).empty()) << level;
}

TEST(ScriptTablesTest, EachLoadIsAFreshCopy) {
  EnemyAI::ScriptTable t = ScriptTables::Load(91);
  t[0][0] = {1, 2, 3};
  t.clear();
  const EnemyAI::ScriptTable again = ScriptTables::Load(91);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0][0], (EnemyAI::ScriptStep{3, 603, 306}));
  EXPECT_EQ(again[0][2], (EnemyAI::ScriptStep{8.6f, 603, 300}));
}

TEST(ScriptedOpeningsTest, TheModeIsChosenFromTheLevelAtStart) {
  struct Case {
    int level;
    bool scripted;
  };
  for (Case c : {Case{1, false}, Case{90, false}, Case{91, true}, Case{92, false}, Case{94, false},
                 Case{95, true}, Case{99, true}, Case{120, true}}) {
    ResetGame();
    Store::CloseInMemory();
    Store::SetInt("levelInfo", c.level);
    SceneObject* slot = Scene::Current().CreateObject("map");
    EnemyAI* ai = slot->addComponent<EnemyAI>();
    Scene::Current().Step(0.01f);
    EXPECT_EQ(ai->isaiaction, c.scripted) << c.level;
  }
}

// Level 91: the frames in which the three steps run, and the line each writes.
TEST(ScriptedOpeningsTest, Level91FiresAtThreeThenEightAndAHalfThenEightPointSix) {
  GameHarness g(91);
  EnemyAI& ai = g.ai(1);
  ASSERT_TRUE(ai.isaiaction);
  g.Play();
  struct Fired {
    float before, after;
  };
  std::vector<Fired> fired;
  size_t seen = ScriptLines().size();
  for (int frame = 0; frame < 11 * 60; ++frame) {
    const float before = ai.aitime;
    g.driver.Frame();
    const size_t now = ScriptLines().size();
    ASSERT_LE(now, seen + 1);  // one track: at most one step per frame
    if (now > seen) fired.push_back({before, ai.aitime});
    seen = now;
  }
  const std::vector<std::string> lines = ScriptLines();
  ASSERT_EQ(lines, (std::vector<std::string>{"aswriteaction: 603,306", "aswriteaction: 306,3",
                                             "aswriteaction: 603,300"}));
  const float times[3] = {3, 8.5f, 8.6f};
  for (int i = 0; i < 3; ++i) {
    // The first frame whose clock exceeds the step's time.
    EXPECT_LE(fired[i].before, times[i]) << i;
    EXPECT_GT(fired[i].after, times[i]) << i;
  }
  // The orders went to the buildings on the source cells.
  EXPECT_EQ(ai.ainumst[0], 3);
}

// Every runnable step of levels 95 to 99, in the order the lines come, and
// the frame in which each runs: the first frame whose clock passes its time,
// the frame after the one before it when it waits behind a step of its own
// track, or the same frame as the one before it when an earlier track's step
// fell due together with it.
TEST(ScriptedOpeningsTest, EveryScriptRunsItsStepsInTheirFrames) {
  enum When { Due, Next, Same };
  struct Line {
    const char* text;
    float time;
    When when;
  };
  struct Case {
    int level;
    std::vector<Line> lines;
  };
  const std::vector<Case> cases = {
      {95,
       {{"5,210", 1, Due},
        {"200,600", 4, Due},
        {"200,2", 11, Due},
        {"600,802", 12, Due},
        {"5,210", 16, Due},
        {"805,610", 17, Due},
        {"2,200", 20, Due},
        {"802,600", 20, Next}}},
      {96,
       {{"200,600", 2.5f, Due},
        {"5,8", 3.5f, Due},
        {"200,802", 10, Due},
        {"8,808", 10, Same},
        {"600,802", 11.2f, Due},
        {"5,8", 13, Due},
        {"802,808", 14, Due},
        {"8,210", 16, Due},
        {"200,2", 18, Due},
        {"600,802", 21, Due},
        {"5,200", 21.8f, Due},
        {"2,5", 23, Due},
        {"200,2", 23, Same},
        {"600,805", 24, Due},
        {"802,805", 24, Next},
        {"8,610", 26, Due},
        {"210,610", 26, Next},
        {"600,610", 27, Due}}},
      {97,
       {{"600,803", 9, Due},
        {"612,809", 9, Next},
        {"600,3", 11, Due},
        {"612,9", 11, Next},
        {"3,200", 20, Due},
        {"9,212", 20, Next},
        {"803,600", 20, Next},
        {"809,612", 20, Next},
        {"200,6", 25, Due},
        {"212,6", 25, Next},
        {"600,806", 26, Due},
        {"612,806", 26, Next}}},
      {98, {{"803,600", 8, Due}, {"807,610", 8, Next}, {"610,210", 16, Due}, {"600,200", 17, Due}}},
      {99, {{"603,806", 8, Due}, {"613,810", 8, Next}, {"806,6", 14, Due}, {"810,10", 14.5f, Due}}},
  };
  for (const Case& c : cases) {
    GameHarness g(c.level);
    EnemyAI& ai = g.ai(1);
    ASSERT_TRUE(ai.isaiaction) << c.level;
    g.Play();
    struct Fired {
      std::string text;
      long frame;
      float before, after;
    };
    std::vector<Fired> fired;
    size_t seen = ScriptLines().size();
    for (int frame = 0; frame < 30 * 60; ++frame) {
      const float before = ai.aitime;
      g.driver.Frame();
      const std::vector<std::string> lines = ScriptLines();
      for (size_t i = seen; i < lines.size(); ++i)
        fired.push_back({lines[i].substr(15), g.driver.frames(), before, ai.aitime});
      seen = lines.size();
    }
    ASSERT_EQ(fired.size(), c.lines.size()) << c.level;
    for (size_t i = 0; i < fired.size(); ++i) {
      const Line& want = c.lines[i];
      EXPECT_EQ(fired[i].text, want.text) << c.level << " line " << i;
      if (want.when == Due) {
        EXPECT_LE(fired[i].before, want.time) << c.level << " line " << i;
        EXPECT_GT(fired[i].after, want.time) << c.level << " line " << i;
      } else {
        EXPECT_EQ(fired[i].frame, fired[i - 1].frame + (want.when == Next ? 1 : 0))
            << c.level << " line " << i;
      }
    }
  }
}

TEST(ScriptedOpeningsTest, StepsDueTogetherInOneTrackRunInConsecutiveFrames) {
  GameHarness g(91, 0, 0.25f);
  g.Play();
  std::vector<long> frames;
  size_t seen = ScriptLines().size();
  for (int frame = 0; frame < 60; ++frame) {
    g.driver.Frame();
    if (ScriptLines().size() > seen) frames.push_back(g.driver.frames());
    seen = ScriptLines().size();
  }
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2], frames[1] + 1);  // 8.5 and 8.6 fall due together at 0.25 s a frame
}

TEST(ScriptedOpeningsTest, AStepWithNothingToOrderIsSkippedAndTheTrackGoesOn) {
  GameHarness g(91);
  // The player takes the building on cell 603 before its first step.
  SceneObject* source = NodeManager::GetInstance().GetMapPoint(603);
  ASSERT_NE(source, nullptr);
  source->getComponent<EnemySquar>()->ChangeCamp("Our");
  g.Play();
  g.driver.RunSeconds(9.5f);
  EnemyAI& ai = g.ai(1);
  EXPECT_EQ(ai.ainumst[0], 3);
  EXPECT_EQ(ScriptLines().size(), 3u);  // every step still writes its line
  EXPECT_TRUE(Log::CapturedContains("script step skipped: 603,306"));
  EXPECT_TRUE(Log::CapturedContains("script step skipped: 603,300"));
  EXPECT_FALSE(Log::CapturedContains("script step skipped: 306,3"));
}

TEST(ScriptedOpeningsTest, APauseOfTheAIDelaysTheScript) {
  GameHarness g(91);
  g.Play();
  GameData::GetInstance().stopai = true;
  g.driver.RunSeconds(5);
  EXPECT_TRUE(ScriptLines().empty());
  const float clock = g.ai(1).aitime;  // the fight start's half second, no more
  EXPECT_LT(clock, 1);
  GameData::GetInstance().stopai = false;
  g.driver.RunSeconds(2.9f - clock);
  EXPECT_TRUE(ScriptLines().empty());
  g.driver.RunSeconds(0.2f);
  EXPECT_EQ(ScriptLines().size(), 1u);
}

// Every step that can run finds a computer building on its source cell and a
// route to its target on the shipped map of its level, as the level starts.
TEST(ScriptedOpeningsTest, ShippedMapsHaveABuildingAndARouteForEveryStep) {
  for (int level : {91, 95, 96, 97, 98, 99}) {
    GameHarness g(level);
    for (const auto& track : ScriptTables::Load(level))
      for (const auto& step : track) {
        if (step[0] == 0) break;
        const int from = static_cast<int>(step[1]);
        const int to = static_cast<int>(step[2]);
        SceneObject* b = NodeManager::GetInstance().GetMapPoint(from);
        ASSERT_NE(b, nullptr) << level << ": " << from;
        EXPECT_NE(b->getComponent<EnemySquar>(), nullptr) << level << ": " << from;
        EXPECT_EQ(b->tag().str().rfind("Enemy", 0), 0u) << level << ": " << from << " " << b->tag();
        EXPECT_NE(NodeManager::GetInstance().GetMapPoint(to), nullptr) << level << ": " << to;
        EXPECT_GE(AStar::GetInstance().FindPath(from, to).size(), 2u)
            << level << ": " << from << "->" << to;
      }
  }
}

TEST(ScriptedOpeningsTest, Level98StopsAfterItsLastStep) {
  GameHarness g(98);
  g.Play();
  g.driver.RunSeconds(17.5f);
  EXPECT_EQ(ScriptLines().size(), 4u);
  g.driver.RunSeconds(15);
  EXPECT_EQ(ScriptLines().size(), 4u);
}

// The script opens the level; once its last step has run the camps decide
// for themselves, with their own start time, and keep to their limit of
// running orders: the scripted orders still under way count towards it.
TEST(ScriptedOpeningsTest, AfterTheLastStepTheCampsDecideForThemselves) {
  GameHarness g(96);
  EnemyAI& ai = g.ai(1);
  g.Play();
  Trace::StartCapture();
  g.driver.RunSeconds(25.5f);
  EXPECT_FALSE(ai.ScriptOver());
  EXPECT_EQ(ai.StartTime, 2);  // no decision pass during the script
  g.driver.RunSeconds(1.5f);
  ASSERT_TRUE(ai.ScriptOver());
  bool ordered = false;
  for (int frame = 0; frame < 40 * 60; ++frame) {
    g.driver.Frame();
    std::array<int, 3> sending{0, 0, 0};
    for (const ObjectRef& h : ai.houseVector) {
      const EnemySquar* e = h ? h->getComponent<EnemySquar>() : nullptr;
      const int camp = h ? EnemyAI::CampNumber(h->tag()) : -1;
      if (e && e->actionAI && camp >= 2) ++sending[camp - 2];
    }
    ASSERT_EQ(ai.actionNum, sending) << "frame " << frame;
  }
  for (const std::string& line : Trace::Captured())
    ordered = ordered || line.find("\"ai_order\"") != std::string::npos;
  Trace::Close();
  EXPECT_TRUE(ordered);
  EXPECT_LT(ai.StartTime, 0);
  EXPECT_EQ(ScriptLines().size(), 18u);  // the script itself ran no further
}

// In the campaign the slots take turns: the slot that first met level 91
// plays 93 with the camps' own decisions, and 95 with its script again from
// the start.
TEST(ScriptedOpeningsTest, EachLevelOfTheCampaignPlaysItsOwnMode) {
  GameHarness g(91);
  g.Play();
  struct Step {
    int level;
    bool scripted;
  };
  for (Step s : {Step{92, false}, Step{93, false}, Step{94, false}, Step{95, true}}) {
    SCOPED_TRACE(s.level);
    ASSERT_TRUE(g.WinToScreen());
    ASSERT_TRUE(g.NextToFight());
    ASSERT_EQ(PlayerData::GetInstance().getLevelInfo(), s.level);
    EnemyAI& ai = g.currentAI();
    EXPECT_EQ(ai.isaiaction, s.scripted);
    if (s.scripted) {
      EXPECT_FALSE(ai.ScriptOver());
      EXPECT_EQ(ai.ainumst, (std::array<int, 3>{0, 0, 0}));
    }
  }
}

}  // namespace
