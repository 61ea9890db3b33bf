// The screens around a fight, played through the real scene: the start
// screen leaves the whole board in view above its buttons on every level
// and screen shape, the end screens' buttons stay whole and apart on the
// screen, and the level select works from both end screens.

#include "flow/EndScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/Campaign.h"
#include "flow/GameHarness.h"
#include "flow/LevelSelect.h"
#include "map/BoardView.h"

namespace {

// Screen shapes in layout pixels: 540 x 960 (and 1080 x 1920), a 1080 x
// 2340 phone, a 1280 x 720 desktop window.
struct Shape {
  const char* name;
  int width, height;
};
// Each shape is scaled to layout pixels: 1080 x 2340 halves to 540 x 1170, and 1280 x 720 grows by
// 960 / 720 to about 1707 x 960.
const Shape kShapes[] = {{"9:16", 540, 960}, {"9:19.5", 540, 1170}, {"16:9", 1707, 960}};

struct Rect {
  float x0, y0, x1, y1;  // layout pixels, bottom-left origin
  // The comparisons are strict, so two rectangles that only share an edge do not overlap: one
  // ending at x 100 and one starting at x 100 are apart.
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  // Edges lying exactly on the screen border still count as inside.
  bool Inside(float w, float h) const { return x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h; }
};

// ScreenRect hands back a centre and a full size, which become corners here: centre (270, 480)
// with size 100 x 50 gives (220, 455) .. (320, 505).
Rect RectOf(const SceneObject& o) {
  Vec2 c, s;
  Ui::ScreenRect(o, c, s);
  return {c.x - s.x / 2, c.y - s.y / 2, c.x + s.x / 2, c.y + s.y / 2};
}

// Whole pixels for the failure messages only; the checks themselves compare the unrounded floats.
std::string Describe(const Rect& r) {
  return "(" + std::to_string(int(r.x0)) + ", " + std::to_string(int(r.y0)) + ") .. (" +
         std::to_string(int(r.x1)) + ", " + std::to_string(int(r.y1)) + ")";
}

TEST(EndScreensTest, TheStartScreenShowsTheWholeBoardAboveItsButtonsOnEveryLevel) {
  DataFiles::SetFolder(TINTWAR_SOURCE_DIR "/data");
  // Dropping the instance makes the campaign load again from the folder just set, since its last
  // level decides how far the loop runs.
  Campaign::ResetInstance();
  const int last = Campaign::GetInstance().LastLevel();
  ASSERT_GE(last, 99);
  for (int level = 1; level <= last; ++level) {
    GameHarness g(level);
    for (const Shape& s : kShapes) {
      const std::string what = "level " + std::to_string(level) + " at " + s.name;
      g.Resize(s.width, s.height);
      // Measured after the resize, because both the board's place on the screen and the interface
      // rectangles depend on the screen shape.
      const BoardView::Box b = BoardView::OnScreen(*g.camera(), g.cameraSize(), g.camera()->position(),
                                                   *g.scripts(g.nowmap()).grounds);
      // A box with no width holds no board, and the overlap checks below would then prove nothing.
      ASSERT_LT(b.x0, b.x1) << what;
      const Rect board{b.x0, b.y0, b.x1, b.y1};
      EXPECT_TRUE(board.Inside(float(s.width), float(s.height))) << what << ": " << Describe(board);
      // The panel with Play and Levels, and every part of the top bar.
      std::vector<const SceneObject*> parts = {g.manage().backgroundlose.get(), g.refs.playBtn,
                                               g.refs.levelsBtn, g.manage().levelText.get(),
                                               g.refs.soundbtn, g.refs.soundbtn->findChild("SoundState"),
                                               g.refs.canvas->find("gearHolder/SettingsBtn")};
      for (const SceneObject* part : parts) {
        // A hidden part could keep clear of the board without the player ever seeing it, so being
        // shown is required first.
        ASSERT_TRUE(GameHarness::Shown(part)) << what;
        EXPECT_FALSE(board.Overlaps(RectOf(*part)))
            << what << ": the board " << Describe(board) << " under " << part->name() << " "
            << Describe(RectOf(*part));
      }
    }
    g.Resize(540, 960);
  }
}

// An end screen reached from a fight (the harness's LoseToScreen or WinToScreen).
using ToScreen = bool (GameHarness::*)();

TEST(EndScreensTest, BothEndScreensOpenTheLevelSelectAndKeepTheirButtonsWholeAndApart) {
  // Pointers to members let one test body serve both screens: reach plays the fight to its end,
  // main and levels pick that screen's own two buttons out of the scene's refs. The skin button is
  // checked on both.
  struct Case {
    const char* name;
    ToScreen reach;
    SceneObject* GameSceneRefs::*main;
    SceneObject* GameSceneRefs::*levels;
  } cases[] = {
      {"lose", &GameHarness::LoseToScreen, &GameSceneRefs::rePlayBtn, &GameSceneRefs::loseLevelsBtn},
      {"win", &GameHarness::WinToScreen, &GameSceneRefs::nextBtn, &GameSceneRefs::winLevelsBtn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness g(20, 12);
    g.Play();
    ASSERT_TRUE((g.*c.reach)());
    SceneObject* levels = g.refs.*c.levels;
    const std::vector<const SceneObject*> buttons = {g.refs.*c.main, levels, g.refs.skinbtn};
    for (const Shape& s : kShapes) {
      g.Resize(s.width, s.height);
      for (size_t i = 0; i < buttons.size(); ++i) {
        ASSERT_TRUE(GameHarness::Shown(buttons[i])) << s.name;
        const Rect r = RectOf(*buttons[i]);
        EXPECT_TRUE(r.Inside(float(s.width), float(s.height))) << s.name << " " << buttons[i]->name();
        // Comparing only with earlier buttons takes each pair once: for three buttons (1, 0), (2,
        // 0) and (2, 1).
        for (size_t j = 0; j < i; ++j)
          EXPECT_FALSE(r.Overlaps(RectOf(*buttons[j])))
              << s.name << ": " << buttons[i]->name() << " over " << buttons[j]->name();
      }
    }
    // The clicks below are made on the 540 x 960 screen, not on the wide one the loop ends with.
    g.Resize(540, 960);

    g.Click(levels);
    ASSERT_TRUE(GameHarness::Shown(g.refs.levelSelect));
    EXPECT_TRUE(Scene::Current().paused());
    LevelSelect& select = *g.refs.levelSelect->getComponent<LevelSelect>();
    // Tiles count from 0, so index 19 is level 20 and index 2, picked below, is level 3.
    EXPECT_TRUE(select.TileOpen(19)) << "level 20 was reached";
    g.Click(g.refs.levelSelect->findChild("LevelsClose"));
    EXPECT_TRUE(GameHarness::Shown(g.refs.*c.main)) << "closing comes back to the end screen";

    // The first visit was closed without a choice; this second one picks a level.
    g.Click(levels);
    g.Click(select.tiles[2].get());  // level 3, on the first page
    EXPECT_FALSE(GameHarness::Shown(g.refs.levelSelect));
    EXPECT_EQ(g.label(), "Level: 3");
    EXPECT_TRUE(GameHarness::Shown(g.refs.playBtn)) << "the start screen of the picked level";
    for (SceneObject* gone : {g.refs.*c.main, g.refs.skinbtn, g.manage().gameOver.get(),
                              g.manage().youwon.get(), g.manage().backgroundwin.get()})
      EXPECT_FALSE(GameHarness::Shown(gone)) << gone->name();
    // Going back to level 3 must not lower the stored progress, which stays at 20.
    EXPECT_EQ(Store::GetInt("levelInfo"), 20);
    // The pause is looked at one frame after the level select has closed.
    g.driver.Frame();
    EXPECT_FALSE(Scene::Current().paused());
    // Playing on shows that the picked level was really built: it has computer buildings to fight,
    // and the camera offset left by the end screen is back at 0 once the fight has started.
    g.Play();
    EXPECT_FALSE(g.ComputerBuildings().empty());
    EXPECT_EQ(GameData::GetInstance().cameraaddz, 0);
  }
}

}  // namespace
