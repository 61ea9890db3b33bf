// The whole board in view: every cell (the bottom row's front edge too),
// every model and troop count, and the boss doll lie in the band of the
// screen that the interface leaves free, on every shipped level and on the
// largest board the campaign will have, at every screen shape, also after
// the screen changes shape in the middle of a fight.

#include "map/BoardView.h"

#include <gtest/gtest.h>

#include "flow/Campaign.h"
#include "flow/GameHarness.h"
#include "support/DataFolder.h"

namespace {

// Screen shapes in layout pixels: a 540 x 960 window (and 1080 x 1920),
// a 1080 x 2340 phone, a 1280 x 720 desktop window.
struct Shape {
  const char* name;
  int width, height;
};
const Shape kShapes[] = {{"9:16", 540, 960}, {"9:19.5", 540, 1170}, {"16:9", 1707, 960}};

void ExpectInTheBand(const GameHarness& g, const std::string& what) {
  const MapScripts& m = g.scripts(g.nowmap());
  const BoardView::Box b = BoardView::OnScreen(*g.camera(), g.cameraSize(), g.camera()->position(),
                                               *m.grounds);
  ASSERT_LT(b.x0, b.x1) << what;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  EXPECT_GE(b.x0, BoardView::kSide - 0.5f) << what;
  EXPECT_LE(b.x1, w - BoardView::kSide + 0.5f) << what;
  EXPECT_GE(b.y0, BoardView::kBottomBar - 0.5f) << what << ": the bottom row over the controls";
  EXPECT_LE(b.y1, h - BoardView::kTopBar + 0.5f) << what << ": a count under the top bar";
}

TEST(BoardViewTest, EveryShippedLevelIsInViewAtEveryScreenShape) {
  DataFiles::SetFolder(TINTWAR_SOURCE_DIR "/data");
  Campaign::ResetInstance();
  const int last = Campaign::GetInstance().LastLevel();
  ASSERT_GE(last, 99);
  for (int level = 1; level <= last; ++level)
    for (const Shape& s : kShapes) {
      const std::string what = "level " + std::to_string(level) + " at " + s.name;
      GameHarness g(level);
      g.Resize(s.width, s.height);
      g.Play();
      ExpectInTheBand(g, what);
    }
  Screen::SetSize(540, 960);
}

// The largest board of the campaign: 12 x 20 with buildings in the corners
// and along the bottom row, and the boss doll above it.
class LargestBoard : public DataFolder {
 public:
  LargestBoard() {
    std::string map = "level1";
    for (int x = 0; x < 12; ++x) map += ",c" + std::to_string(x);
    map += "\nrise,0,0,0\nlimit,40,20,40";
    for (int y = 0; y < 20; ++y) {
      map += "\nr" + std::to_string(y);
      for (int x = 0; x < 12; ++x) {
        const bool corner = (x == 0 || x == 11) && (y == 0 || y == 19);
        map += corner && y == 0 ? ",3:10" : corner || (y == 19 && x % 3 == 1) ? ",2:12" : ",1:00";
      }
    }
    Write("maps/map1.csv", map);
    Write("campaign.csv", "level,doll,star2,star3\n1,1,,\n");
  }
};

TEST(BoardViewTest, TheLargestBoardIsInViewAndStaysSoWhenTheScreenChangesShape) {
  LargestBoard data;
  for (const Shape& s : kShapes) {
    GameHarness g(1, 0, 1.0f / 60.0f, data.path());
    g.Resize(s.width, s.height);
    g.Play();
    ASSERT_EQ(g.scripts(1).line, 12);
    ExpectInTheBand(g, std::string("built at ") + s.name);
    // The screen turns in the middle of the fight (and back).
    for (const Shape& next : kShapes) {
      g.Resize(next.width, next.height);
      ExpectInTheBand(g, std::string("from ") + s.name + " to " + next.name);
    }
    // The camera offsets of the sequences are untouched by the refits.
    EXPECT_EQ(GameData::GetInstance().cameraaddz, 0);
    EXPECT_EQ(GameData::GetInstance().cameraaphicSize, 0);
  }
  Screen::SetSize(540, 960);
}

TEST(BoardViewTest, TheBottomRowIsNotHiddenByTheWallBelowIt) {
  GameHarness g(5);
  g.Play();
  const MapScripts& m = g.scripts(1);
  SceneObject* band = g.slot(1)->findChild("BottomWall");
  ASSERT_NE(band, nullptr);
  // The blocks right below the map's columns lie lower than the tiles' tops
  // (a ray from the camera to the front of the bottom row passes over them).
  int lowered = 0;
  for (const auto& block : band->children()) {
    const Vec3 p = block->position();
    if (p.z > -m.column - 0.6f && p.x > -0.5f && p.x < m.line - 0.5f) {
      ++lowered;
      EXPECT_LT(p.y + 0.5f, -0.4f) << "block at x " << p.x;
    }
  }
  EXPECT_EQ(lowered, static_cast<int>(m.line));
  // In front of the band a flat apron runs out of view; the slot's clean-up
  // takes it with the bands.
  SceneObject* apron = g.slot(1)->findChild("BottomApron");
  ASSERT_NE(apron, nullptr);
  EXPECT_FLOAT_EQ(apron->position().y, band->position().y);
  EXPECT_GT(apron->localScale().z, 40);
  g.manage().cleanMap(1);
  g.driver.Frame();
  EXPECT_EQ(g.slot(1)->findChild("BottomApron"), nullptr);
}

}  // namespace
