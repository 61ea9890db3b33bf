// The game between fights, played through the real scene: the start screen,
// the win and lose screens with their buttons, the level number, the slots
// taking turns, the debug panel and the emptying of a slot.

#include "flow/GameManage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "flow/Campaign.h"
#include "flow/GameHarness.h"
#include "flow/LevelSelect.h"

namespace {

// Plays whole rounds through GameHarness and checks what is left between them: which of the two
// slots is shown, what the store holds and what the label and the buttons say. A case usually
// builds a harness, presses play, ends the level by captures and then leaves the end screen. A win
// moves nowmap to the other slot while the finished level is still on show, so cases that look at
// the old level name its slot by number. The later cases swap the data folder for a temporary one
// to play with missing or refused level files.
TEST(GameManageTest, StartScreenWaitsForThePlayButton) {
  GameHarness g(1);
  g.driver.RunSeconds(5);
  EXPECT_FALSE(PlayerData::GetInstance().isfighting);
  EXPECT_TRUE(GameHarness::Shown(g.refs.playBtn));
  EXPECT_TRUE(GameHarness::Shown(g.manage().backgroundlose));
  EXPECT_EQ(g.nowmap(), 1);
  EXPECT_TRUE(GameHarness::Shown(g.slot(1)));
  EXPECT_FALSE(GameHarness::Shown(g.slot(2)));
  EXPECT_GT(GameHarness::LiveCells(g.slot(1)), 0);
  EXPECT_EQ(g.label(), "Level: 1");

  g.Click(g.refs.playBtn);
  EXPECT_TRUE(PlayerData::GetInstance().isfighting);
  EXPECT_FALSE(GameHarness::Shown(g.refs.playBtn));
  EXPECT_FALSE(GameHarness::Shown(g.manage().backgroundlose));
}

TEST(GameManageTest, LabelShowsTheLevelNumber) {
  GameHarness g(3);
  EXPECT_EQ(g.label(), "Level: 3");
  EXPECT_EQ(Store::GetInt("levelInfo"), 3);
}

TEST(GameManageTest, StartLevelOverridesTheStoredLevelButKeepsTheLevelReached) {
  GameHarness g(6, 2);
  // The level played and the level reached are stored under separate keys: the start level 2 goes
  // to levelPlay, while levelInfo keeps 6.
  EXPECT_EQ(PlayerData::GetInstance().getLevelInfo(), 2);
  EXPECT_EQ(Store::GetInt("levelPlay"), 2);
  EXPECT_EQ(Store::GetInt("levelInfo"), 6);
  EXPECT_EQ(g.label(), "Level: 2");
}

TEST(GameManageTest, WinRaisesTheStoredLevelAtOnceAndTheLabelFollowsOnNext) {
  GameHarness g(4);
  g.Play();
  ASSERT_TRUE(g.WinToScreen());
  EXPECT_TRUE(GameHarness::Shown(g.manage().youwon));
  EXPECT_TRUE(GameHarness::Shown(g.manage().skinbtn));
  EXPECT_FALSE(GameHarness::Shown(g.manage().nextInfo));
  // The store already holds 5 before Next is pressed, so leaving the game on the win screen loses
  // no progress. The label still names the level just won.
  EXPECT_EQ(Store::GetInt("levelInfo"), 5);
  EXPECT_EQ(g.label(), "Level: 4");
  EXPECT_EQ(g.nowmap(), 2);

  ASSERT_TRUE(g.NextToFight());
  EXPECT_EQ(g.label(), "Level: 5");
  EXPECT_FALSE(GameHarness::Shown(g.manage().backgroundwin));
  EXPECT_TRUE(GameHarness::Shown(g.slot(2)));
  EXPECT_FALSE(GameHarness::Shown(g.slot(1)));
  // NextToFight returns only once the old slot is hidden, so its cells can be counted here; the
  // old slot must be emptied as well as hidden.
  EXPECT_EQ(GameHarness::LiveCells(g.slot(1)), 0);
  EXPECT_GT(GameHarness::LiveCells(g.slot(2)), 0);
  EXPECT_FALSE(g.ai(2).houseVector.empty());
}

TEST(GameManageTest, TheWinScreensButtonsGoBeforeTheSlide) {
  GameHarness g(1);
  g.Play();
  ASSERT_TRUE(g.WinToScreen());
  ASSERT_TRUE(GameHarness::Shown(g.manage().skinbtn));
  g.Click(g.manage().nextBtn);
  // The slide takes half a second; none of the win screen floats over it.
  for (const ObjectRef& o : {g.manage().skinbtn, g.manage().nextBtn, g.manage().youwon,
                             g.manage().backgroundwin})
    EXPECT_FALSE(GameHarness::Shown(o)) << o->name();
  // Click runs three frames, 0.05 s at 60 frames a second, so the half-second slide is still under
  // way and the two flags must not both be set yet.
  EXPECT_FALSE(PlayerData::GetInstance().isfighting && PlayerData::GetInstance().fightClock)
      << "still sliding";
}

TEST(GameManageTest, TwoWinsLeaveNowmapAtOneAgain) {
  GameHarness g(1);
  g.Play();
  // Each round swaps the slots and raises the level by one: nowmap goes 1, 2, 1 and the level 1,
  // 2, 3. Two rounds are the least that bring a slot back into use after it was emptied.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(g.WinToScreen()) << round;
    ASSERT_TRUE(g.NextToFight()) << round;
  }
  EXPECT_EQ(g.nowmap(), 1);
  EXPECT_EQ(PlayerData::GetInstance().getLevelInfo(), 3);
  EXPECT_TRUE(GameHarness::Shown(g.slot(1)));
  EXPECT_FALSE(GameHarness::Shown(g.slot(2)));
  EXPECT_GT(GameHarness::LiveCells(g.slot(1)), 0);
  EXPECT_EQ(GameHarness::LiveCells(g.slot(2)), 0);
  // Both slots stand where they stood at launch.
  EXPECT_EQ(g.slot(1)->position(), Vec3(0, 0, 0));
  EXPECT_EQ(g.slot(2)->position(), Vec3(0, 0, 0));
}

TEST(GameManageTest, OnlyTheFirstEndOfALevelStartsAClosingSequence) {
  GameHarness g(2);
  g.Play();
  ASSERT_TRUE(g.WinToScreen());
  // From here currentAI() would be the next level's, so the repeated end checks below call the AI
  // of slot 1, where the finished level stands.
  ASSERT_EQ(g.nowmap(), 2);
  // A later capture of the same level (a soldier still on its way) runs the
  // end check again; it must not raise the level or swap the slots again.
  g.ai(1).IsEnd();
  g.ai(1).IsEnd();
  // The three seconds leave time for a second closing sequence to show itself: it would take
  // nowmap back to 1 or the stored level to 4.
  g.driver.RunSeconds(3);
  EXPECT_EQ(g.nowmap(), 2);
  EXPECT_EQ(Store::GetInt("levelInfo"), 3);
}

TEST(GameManageTest, LossKeepsTheLevelAndReplayRebuildsIt) {
  GameHarness g(2);
  g.Play();
  // The counts are taken before the loss, since the captures that bring it about change the camps
  // of the player's buildings.
  const size_t buildings = g.currentAI().houseVector.size();
  const size_t ours = g.Buildings("Our").size();
  ASSERT_TRUE(g.LoseToScreen());
  EXPECT_TRUE(GameHarness::Shown(g.manage().gameOver));
  EXPECT_TRUE(GameHarness::Shown(g.manage().backgroundlose));
  EXPECT_FALSE(PlayerData::GetInstance().isfighting);
  EXPECT_EQ(Store::GetInt("levelInfo"), 2);
  // Unlike a win, a loss does not swap the slots, so the replay has to clear and rebuild the very
  // slot that was just played.
  EXPECT_EQ(g.nowmap(), 1);

  g.Click(g.manage().rePlayBtn);
  EXPECT_TRUE(PlayerData::GetInstance().isfighting);  // a replay has no start screen
  EXPECT_FALSE(GameHarness::Shown(g.manage().gameOver));
  EXPECT_EQ(g.label(), "Level: 2");
  EXPECT_EQ(g.currentAI().houseVector.size(), buildings);
  EXPECT_EQ(g.Buildings("Our").size(), ours);
  // The lost fight was ended in this same slot, so its mark must be gone before the new fight can
  // be judged by its own end.
  EXPECT_FALSE(g.currentAI().endHandled);

  // The rebuild's BottomWall and RightWall copy this build's blocks only,
  // not the old ones that the emptying of the slot lets go at the frame's end.
  g.driver.Frame();
  SceneObject* s = g.current();
  EXPECT_EQ(s->findChild("BottomWall")->childCount(), s->findChild("TopWall")->childCount());
  EXPECT_EQ(s->findChild("RightWall")->childCount(), s->findChild("LeftWall")->childCount());
}

TEST(GameManageTest, CleanMapEmptiesTheNamedSlot) {
  struct Case {
    int mapnum;
    int emptied;
  };
  // Number 1 empties slot 1 and 2 empties slot 2; 7 stands for a number that names no slot and is
  // treated like 2.
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{7, 2}}) {
    GameHarness g(1);
    // Fill slot 2 as well, with the level's walls and cells.
    g.slot(2)->setActive(true);
    g.scripts(2).initGrounds();
    g.manage().cleanMap(c.mapnum);
    // Destroyed children leave their parent only at the end of a frame, so the counts below would
    // still include them without this step.
    g.driver.Frame();
    SceneObject* emptied = g.slot(c.emptied);
    SceneObject* kept = g.slot(c.emptied == 1 ? 2 : 1);
    for (const char* name : {"Grounds", "TopWall", "LeftWall"}) {
      ASSERT_NE(emptied->findChild(name), nullptr) << name;  // the containers stay
      EXPECT_EQ(emptied->findChild(name)->childCount(), 0) << c.mapnum << " " << name;
      EXPECT_GT(kept->findChild(name)->childCount(), 0) << c.mapnum << " " << name;
    }
    // RightWall and BottomWall go as whole objects, while the three containers above stay and only
    // lose their children. A rebuild makes these two again as copies of the walls opposite.
    EXPECT_EQ(emptied->findChild("RightWall"), nullptr);
    EXPECT_EQ(emptied->findChild("BottomWall"), nullptr);
    EXPECT_NE(kept->findChild("RightWall"), nullptr);
  }
}

// Sets the field's text directly, so no focus or key presses are needed.
void Type(const ObjectRef& field, const std::string& text) { field->ui()->inputText = text; }

TEST(GameManageTest, DebugSwitchesTurnOffOnlyOnExactlyOne) {
  struct Case {
    const char* dead;
    const char* dye;
    bool deadeffect;
    bool grounddying;
  };
  // The text must be exactly "1" to turn an effect off. The second case shows that the two
  // switches are read separately, and "11" and " 1" show that neither a leading 1 nor a padded one
  // counts.
  for (Case c : {Case{"1", "1", false, false}, Case{"0", "1", true, false},
                 Case{"x", "", true, true}, Case{"11", " 1", true, true}}) {
    GameHarness g(1);
    Type(g.manage().writelevel, "4");
    Type(g.manage().writeisdead, c.dead);
    Type(g.manage().writedye, c.dye);
    EXPECT_TRUE(g.manage().DeBug());
    EXPECT_EQ(PlayerData::GetInstance().deadeffect, c.deadeffect) << c.dead;
    EXPECT_EQ(PlayerData::GetInstance().isgrounddying, c.grounddying) << c.dye;
    // The level is stored along with the switches, whatever the two switch fields contain.
    EXPECT_EQ(Store::GetInt("levelInfo"), 4);
  }
}

TEST(GameManageTest, DebugWithALevelThatIsNoWholeNumberChangesNothing) {
  GameHarness g(3);
  Type(g.manage().writelevel, "4a");
  // A valid switch next to the bad level: if the switches were applied before the level was
  // checked, deadeffect would be false at the end.
  Type(g.manage().writeisdead, "1");
  EXPECT_FALSE(g.manage().DeBug());
  // The refresh has to refuse the same input too, or it would store a level that DeBug had turned
  // down.
  g.manage().RefeshDeBug();
  EXPECT_EQ(Store::GetInt("levelInfo"), 3);
  EXPECT_TRUE(PlayerData::GetInstance().deadeffect);
}

TEST(GameManageTest, DebugRefreshAfterASlideRebuildsInTheShownSlot) {
  GameHarness g(1);
  g.Play();
  ASSERT_TRUE(g.WinToScreen());
  ASSERT_TRUE(g.NextToFight());
  ASSERT_EQ(g.nowmap(), 2);

  // The shown slot is 2 by now, so a refresh that always built in slot 1 would leave the player
  // with an empty or hidden board.
  Type(g.manage().writelevel, "3");
  g.manage().RefeshDeBug();
  g.driver.Frames(2);
  EXPECT_FALSE(PlayerData::GetInstance().isfighting);
  EXPECT_TRUE(GameHarness::Shown(g.slot(2)));
  EXPECT_FALSE(GameHarness::Shown(g.slot(1)));
  EXPECT_GT(GameHarness::LiveCells(g.slot(2)), 0);
  EXPECT_FALSE(g.ai(2).houseVector.empty());
  EXPECT_TRUE(GameHarness::Shown(g.refs.playBtn));
  EXPECT_EQ(g.label(), "Level: 3");

  g.Click(g.refs.playBtn);
  EXPECT_TRUE(PlayerData::GetInstance().isfighting);
  g.driver.RunSeconds(0.5f);
  // A refresh in the middle of a fight leaves the camera bookkeeping whole.
  EXPECT_EQ(GameData::GetInstance().cameraaddz, 0);
  EXPECT_EQ(GameData::GetInstance().cameraaphicSize, 0);
}

TEST(GameManageTest, DebugRefreshOnTheWinScreenParksTheFinishedSlot) {
  GameHarness g(1);
  g.Play();
  ASSERT_TRUE(g.WinToScreen());
  // The awkward moment for a refresh: nowmap already names slot 2, but slot 1 with the finished
  // level is still the one on show. Both must be put right, slot 1 emptied and hidden and slot 2
  // built and shown.
  ASSERT_EQ(g.nowmap(), 2);
  Type(g.manage().writelevel, "4");
  g.manage().RefeshDeBug();
  g.driver.Frames(2);
  EXPECT_TRUE(GameHarness::Shown(g.slot(2)));
  EXPECT_FALSE(GameHarness::Shown(g.slot(1)));
  EXPECT_EQ(GameHarness::LiveCells(g.slot(1)), 0);
  EXPECT_EQ(g.slot(1)->position(), Vec3(0, 0, 0));
  EXPECT_GT(GameHarness::LiveCells(g.slot(2)), 0);
  EXPECT_FALSE(GameHarness::Shown(g.manage().nextBtn));
  EXPECT_TRUE(GameHarness::Shown(g.refs.playBtn));
  // The start screen adds -5 and 5 to the camera offsets and the start of the fight takes them
  // back, so after Play both sums must be 0. A refresh that added them twice would leave -10 and
  // 10 here.
  EXPECT_EQ(GameData::GetInstance().cameraaddz, -5);  // the start screen's view
  EXPECT_EQ(GameData::GetInstance().cameraaphicSize, 5);
  g.Play();
  EXPECT_EQ(GameData::GetInstance().cameraaddz, 0);
  EXPECT_EQ(GameData::GetInstance().cameraaphicSize, 0);
  EXPECT_EQ(g.label(), "Level: 4");
}

// After the campaign's last level the win screen says the campaign is
// complete (an info line, no error), the level stays the last one, and Next
// opens the level select.
TEST(GameManageTest, AfterTheLastLevelTheWinScreenSaysTheCampaignIsComplete) {
  const int last = Campaign::GetInstance().LastLevel();
  // Stops the case at once if the shipped campaign has another length, since the expectations here
  // are written for 99 levels.
  ASSERT_EQ(last, 99);
  GameHarness g(last);
  g.Play();
  // Drops the lines logged while the game was built and started, so that the search for errors
  // below covers only the win.
  Log::ClearCaptured();
  ASSERT_TRUE(g.WinToScreen());
  EXPECT_TRUE(GameHarness::Shown(g.manage().nextInfo));
  EXPECT_EQ(g.manage().nextInfo->label()->text, "Campaign complete!");
  EXPECT_EQ(Store::GetInt("levelInfo"), last);
  bool info = false;
  for (const LogLine& l : Log::Captured()) {
    // The end of the campaign must be logged at Info level; a single Error line since the clearing
    // fails the case.
    EXPECT_NE(l.level, LogLevel::Error) << l.text;
    info = info || (l.level == LogLevel::Info && l.text.find("campaign complete") != std::string::npos);
  }
  EXPECT_TRUE(info);

  // Next opens the level select; a level picked there comes up behind its
  // start screen.
  g.Click(g.manage().nextBtn);
  ASSERT_TRUE(GameHarness::Shown(g.manage().levelSelect));
  LevelSelect* select = g.manage().levelSelect->getComponent<LevelSelect>();
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(select->onPick);
  // Calls the pick handler directly instead of tapping a level on the screen; the handler must
  // have been set for this, which the assertion above makes sure of.
  select->onPick(42);
  g.driver.RunSeconds(1);
  EXPECT_FALSE(GameHarness::Shown(g.manage().levelSelect));
  EXPECT_EQ(g.label(), "Level: 42");
  EXPECT_TRUE(GameHarness::Shown(g.refs.playBtn));
  g.Play();
  // Computer buildings on the board show that level 42 was really built, not just named on the
  // label.
  EXPECT_FALSE(g.ComputerBuildings().empty());
}

// A level file missing inside the campaign is a fault, said as one.
TEST(GameManageTest, AMissingLevelInsideTheCampaignIsAnError) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "tintwar_flow_gap";
  fs::create_directories(folder / "maps");
  fs::copy_file(fs::path(TINTWAR_SOURCE_DIR) / "data/maps/map1.csv", folder / "maps/map1.csv",
                fs::copy_options::overwrite_existing);
  // The campaign lists levels 1 to 3 but only map1.csv exists, so level 2 is a gap inside the
  // campaign and not its end.
  std::ofstream(folder / "campaign.csv") << "level,doll\n1,0\n2,0\n3,0\n";
  {
    GameHarness g(1, 0, 1.0f / 60.0f, folder.string());
    g.Play();
    ASSERT_TRUE(g.WinToScreen());
    EXPECT_EQ(g.manage().nextInfo->label()->text, "no level file maps/map2.csv");
    // The log line puts the level number in front of the reason that the screen shows.
    EXPECT_TRUE(Log::CapturedContains("no level 2: no level file maps/map2.csv"));
  }
  // The harness went out of scope with the inner block, so the game has finished with the folder
  // before it is deleted.
  fs::remove_all(folder);
}

TEST(GameManageTest, ARefusedNextLevelFileIsNamedAndTheLastLevelReplays) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "tintwar_flow_refused";
  fs::create_directories(folder / "maps");
  fs::copy_file(fs::path(TINTWAR_SOURCE_DIR) / "data/maps/map1.csv", folder / "maps/map1.csv",
                fs::copy_options::overwrite_existing);
  // Here the second level's file exists but its content cannot be read as a level, so the loader
  // refuses it, where the case before had no file at all.
  std::ofstream(folder / "maps/map2.csv") << "h,a,b\nrise,0,0\nlimit,1,1,1\nr0,2:5,3:x";
  {
    GameHarness g(1, 0, 1.0f / 60.0f, folder.string());
    g.Play();
    ASSERT_TRUE(g.WinToScreen());
    // For a refused file the message gives the file's path followed by ":1:", so that whoever
    // edits the levels can find the fault.
    EXPECT_NE(g.manage().nextInfo->label()->text.find("maps/map2.csv:1:"), std::string::npos)
        << g.manage().nextInfo->label()->text;
    EXPECT_EQ(Store::GetInt("levelInfo"), 1);
    // Next must still lead to a fight: with level 2 unusable, level 1 is built again and the
    // stored level stays 1.
    ASSERT_TRUE(g.NextToFight());
    EXPECT_EQ(g.label(), "Level: 1");
    EXPECT_FALSE(g.ComputerBuildings().empty());
  }
  fs::remove_all(folder);
}

TEST(GameManageTest, AStartLevelWithoutAFileFallsBackToAPlayableOne) {
  // Levels 1 to 99 ship. A stored level without a file (a save from a build
  // with more levels, a wrong data folder) must not send the player back to
  // level 1, and the level played instead is not stored over it.
  struct Case {
    int stored, start, expected, storedAfter;
  } cases[] = {
      {2, 500, 2, 2},       // mistyped --level: the stored level
      {140, 0, 99, 140},    // stored beyond the last file: the highest level below it
      {140, 500, 99, 140},  // both unusable
      {0, 500, 1, 1},       // nothing stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + ", start " + std::to_string(c.start));
    GameHarness g(c.stored, c.start);
    EXPECT_EQ(PlayerData::GetInstance().getLevelInfo(), c.expected);
    EXPECT_EQ(g.label(), "Level: " + std::to_string(c.expected));
    EXPECT_GT(GameHarness::LiveCells(g.slot(1)), 0);
    // What is played and what is stored are checked apart: with 140 stored the game plays 99 but
    // keeps 140. With 0 the harness writes nothing to the store, and StoredLevel still reads 1.
    EXPECT_EQ(PlayerData::StoredLevel(), c.storedAfter);
  }
}

TEST(GameManageTest, AWinAtAFallbackLevelKeepsTheStoredProgress) {
  GameHarness g(140);
  ASSERT_EQ(PlayerData::GetInstance().getLevelInfo(), 99);
  g.Play();
  ASSERT_TRUE(g.WinToScreen());
  // A win at 99 must not write a number over the 140, which is higher than the level won.
  EXPECT_EQ(Store::GetInt("levelInfo"), 140);
  EXPECT_EQ(PlayerData::StoredLevel(), 140) << "the next launch opens the stored level again";
}

TEST(GameManageTest, WithoutAnyLevelFileTheGameSaysWhereItLookedAndStoresNothing) {
  namespace fs = std::filesystem;
  const fs::path empty = fs::temp_directory_path() / "tintwar_flow_nolevels";
  // Clears what an interrupted earlier run may have left, since a stray level file would make the
  // folder playable.
  fs::remove_all(empty);
  fs::create_directories(empty / "maps");
  std::ofstream(empty / "maps" / "map1.csv") << "not a level";
  // Three ways to have no levels: a map1.csv that is not a level, a folder that does not exist,
  // and the source root, whose maps lie one step deeper under data/.
  for (const fs::path& folder : {empty, empty / "nothing here", fs::path(TINTWAR_SOURCE_DIR)}) {
    SCOPED_TRACE(folder.string());
    GameHarness g(8, 0, 1.0f / 60.0f, folder.string());
    g.driver.RunSeconds(1);
    EXPECT_TRUE(g.manage().noLevels);
    EXPECT_EQ(Store::GetInt("levelInfo"), 8);
    EXPECT_FALSE(GameHarness::Shown(g.refs.playBtn));
    EXPECT_TRUE(GameHarness::Shown(g.manage().nextInfo));
    EXPECT_NE(g.manage().nextInfo->label()->text.find("No levels"), std::string::npos);
    // The label still shows the stored 8 although no board was built, and that number stays in the
    // store for a launch with the right folder.
    EXPECT_EQ(g.label(), "Level: 8");
    EXPECT_TRUE(Log::CapturedContains(folder.string() + "/maps"));
    EXPECT_EQ(GameHarness::LiveCells(g.slot(1)), 0);
  }
  fs::remove_all(empty);
}

TEST(GameManageTest, NoLevelFollowsTheHighestLevelNumber) {
  namespace fs = std::filesystem;
  const int top = PlayerData::kHighestLevel;
  const fs::path folder = fs::temp_directory_path() / "tintwar_flow_top";
  fs::create_directories(folder / "maps");
  // The folder's only level is a copy of map1 under the highest number, so the search below has
  // one possible result.
  fs::copy_file(fs::path(TINTWAR_SOURCE_DIR) / "data/maps/map1.csv",
                folder / ("maps/map" + std::to_string(top) + ".csv"),
                fs::copy_options::overwrite_existing);
  {
    GameHarness g(top, 0, 1.0f / 60.0f, folder.string());
    g.Play();
    ASSERT_TRUE(g.WinToScreen());
    // A win at the top counts as the campaign completed; it must not be reported as a missing file
    // for the number after it.
    EXPECT_EQ(g.manage().nextInfo->label()->text, GameManage::kCampaignComplete);
    EXPECT_EQ(Store::GetInt("levelInfo"), top);
  }
  EXPECT_FALSE(GameManage::LevelPlayable(top + 1));
  // The largest int is the edge case for the range check: adding 1 to it would overflow.
  EXPECT_FALSE(GameManage::LevelPlayable(2147483647));
  EXPECT_EQ(GameManage::HighestPlayableBelow(2147483647), top) << "the search starts at the top";
  fs::remove_all(folder);
}

TEST(GameManageTest, OpenSkinHidesTheLevelAndParksTheCamera) {
  GameHarness g(1);
  g.Play();
  ASSERT_TRUE(g.LoseToScreen());
  const Vec3 before = g.camera()->position();
  const float size = g.cameraSize();
  g.Click(g.manage().skinbtn);
  // The shop is shown while the canvas is hidden, so it cannot hang below the canvas in the scene.
  EXPECT_TRUE(GameHarness::Shown(g.refs.skinshop));
  EXPECT_FALSE(GameHarness::Shown(g.refs.canvas));
  EXPECT_FALSE(GameHarness::Shown(g.slot(1)));
  // The view has to be saved before the camera is moved; saved afterwards, it would read (4, 18,
  // -13) and 15, and the view of the level would be lost.
  EXPECT_EQ(GameData::GetInstance().loadcamerapos, before);
  EXPECT_EQ(GameData::GetInstance().loadcamerasize, size);
  EXPECT_EQ(g.camera()->position(), Vec3(4, 18, -13));
  EXPECT_EQ(g.cameraSize(), 15);
}

}  // namespace
