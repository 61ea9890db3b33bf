// The camera moves around a fight: the opening view, the zoom in at the
// fight start, the lose colouring and zoom out, the win slide, and the camera
// offsets that carry from one level build to the next.

#include <gtest/gtest.h>

#include <cmath>

#include "flow/GameHarness.h"

namespace {

// One zoom step in single precision: addtime * 5 / time.
const float kStep = 0.05f * 5 / 0.3f;

float AddZ() { return GameData::GetInstance().cameraaddz; }
float AddSize() { return GameData::GetInstance().cameraaphicSize; }

TEST(CameraSequencesTest, OpeningViewAndFightStartFromTheFittedCamera) {
  GameHarness g(1);  // level 1: 7 cells wide, 9 rows: size 10 and z -8.5 when fitted
  EXPECT_FLOAT_EQ(g.cameraSize(), 15);
  EXPECT_FLOAT_EQ(g.camera()->localPosition().z, -13.5f);
  EXPECT_FLOAT_EQ(g.camera()->localPosition().x, 3);
  EXPECT_EQ(AddZ(), -5);
  EXPECT_EQ(AddSize(), 5);

  g.Play();
  float size = 15, z = -13.5f;
  for (int i = 0; i < 5; ++i) {
    size -= kStep;
    z += kStep;
  }
  EXPECT_FLOAT_EQ(g.cameraSize(), size);
  EXPECT_FLOAT_EQ(g.camera()->localPosition().z, z);
  EXPECT_GT(g.cameraSize(), 10);  // five steps of five sixths stop short of the fitted size
  EXPECT_EQ(AddZ(), 0);
  EXPECT_EQ(AddSize(), 0);
}

TEST(CameraSequencesTest, TheFightStartZoomTakesFiveStepsOfAFiftiethSecondEach) {
  GameHarness g(1, 0, 0.01f);
  g.Tap(g.refs.playBtn);
  std::vector<float> sizes{g.cameraSize()};
  for (int i = 0; i < 100; ++i) {
    g.driver.Frame();
    if (g.cameraSize() != sizes.back()) sizes.push_back(g.cameraSize());
  }
  EXPECT_EQ(sizes.size(), 6u);  // the size before and after each of five steps
  EXPECT_FLOAT_EQ(sizes.back(), 15 - 5 * kStep);
}

int CountFailLooks(GameHarness& g) {
  const Material* fail = Resources::LoadMaterial("Material/Fail");
  int n = 0;
  MapScripts& m = g.scripts(g.nowmap());
  for (int x = 0; x < m.gameMapArray.columns(); ++x)
    for (int y = 0; y < m.gameMapArray.rows(); ++y) {
      SceneObject* o = m.gameMapArray[x][y].get();
      if (!o) continue;
      SceneObject* look = o->findChild("box_01") ? o->findChild("box_01") : o;
      if (look->renderer() && !look->renderer()->materials.empty() &&
          look->renderer()->materials[0].name == fail->name)
        ++n;
    }
  return n;
}

TEST(CameraSequencesTest, TheLoseSequenceColoursEveryBuildingAndTileOneByOne) {
  const float dt = 0.005f;
  GameHarness g(6, 0, dt);  // level 6 has wall cells and obstacles as well
  g.Play();
  MapScripts& m = g.scripts(1);
  int coloured = 0, walls = 0;
  for (int x = 0; x < m.gameMapArray.columns(); ++x)
    for (int y = 0; y < m.gameMapArray.rows(); ++y)
      if (m.gameMapArray[x][y]) {
        if (m.buildtype[x][y] == 2 || m.buildtype[x][y] == 3)
          ++coloured;
        else
          ++walls;
      }
  ASSERT_GT(walls, 0);

  const double start = Time::time();
  g.CaptureAllFromPlayer();  // the player's buildings, taken, are coloured like any other
  EXPECT_FALSE(PlayerData::GetInstance().isfighting);
  ASSERT_TRUE(g.RunUntil([&] { return GameHarness::Shown(g.manage().gameOver); }));
  const double took = Time::time() - start;
  // 0.5 s, one wait of 0.02 s per building or tile, and the five zoom steps.
  const double expected = 0.5 + coloured * 0.02 + 5 * 0.05;
  EXPECT_GE(took, expected - 1e-4);
  EXPECT_LT(took, expected + (coloured + 7) * dt);
  EXPECT_EQ(CountFailLooks(g), coloured);
  EXPECT_EQ(AddZ(), -5);
  EXPECT_EQ(AddSize(), 5);

  g.Click(g.manage().rePlayBtn);
  g.driver.RunSeconds(0.5f);
  EXPECT_EQ(AddZ(), 0);
  EXPECT_EQ(AddSize(), 0);
}

TEST(CameraSequencesTest, TheWinCycleSlidesToTheOtherSlotAndComesBackToZero) {
  GameHarness g(1);
  g.Play();
  ASSERT_TRUE(g.WinToScreen());
  EXPECT_EQ(AddZ(), -45 - 5);
  EXPECT_EQ(AddSize(), 5);
  EXPECT_EQ(g.slot(1)->position(),
            Vec3(0, 0, -45));  // the finished level went back with the camera

  // The fight goes on behind the win screen; the next-level button clears
  // it, and the fight of the next level starts at the end of the slide.
  EXPECT_TRUE(PlayerData::GetInstance().isfighting);
  g.Tap(g.manage().nextBtn);
  std::vector<float> zs{g.camera()->localPosition().z};
  bool cleared = false;
  while (!cleared || !PlayerData::GetInstance().isfighting) {
    g.driver.Frame();
    cleared = cleared || !PlayerData::GetInstance().isfighting;
    const float z = g.camera()->localPosition().z;
    if (z != zs.back()) zs.push_back(z);
    ASSERT_LT(zs.size(), 14u);
  }
  // zs: the camera before the press, then the refit of the build (level 2,
  // 7 by 9, fitted at z -8.5, less 50 of offsets) with the first slide step,
  // nine more slide steps, and the first step of the fight start's zoom.
  ASSERT_EQ(zs.size(), 12u);
  const float startZ = -8.5f - 50;
  for (int i = 1; i <= 9; ++i) EXPECT_FLOAT_EQ(zs[i] - startZ, 4.5f * i) << i;
  EXPECT_FLOAT_EQ(zs[10], startZ + 45);
  EXPECT_FLOAT_EQ(zs[11], startZ + 45 + kStep);

  g.driver.RunSeconds(0.5f);
  EXPECT_EQ(AddZ(), 0);
  EXPECT_EQ(AddSize(), 0);
  EXPECT_EQ(g.slot(1)->position(), Vec3(0, 0, 0));
  EXPECT_FALSE(GameHarness::Shown(g.slot(1)));
}

TEST(CameraSequencesTest, OtherWaysDoNothing) {
  GameHarness g(1);
  const float size = g.cameraSize();
  const Vec3 pos = g.camera()->position();
  for (int way : {0, 5, -1}) g.scripts(1).StartSequence(g.scripts(1).VictoryCamera(way));
  g.driver.RunSeconds(2);
  EXPECT_EQ(g.cameraSize(), size);
  EXPECT_EQ(g.camera()->position(), pos);
  EXPECT_EQ(AddZ(), -5);
  EXPECT_FALSE(GameHarness::Shown(g.manage().gameOver));
  EXPECT_FALSE(GameHarness::Shown(g.manage().youwon));
}

}  // namespace
