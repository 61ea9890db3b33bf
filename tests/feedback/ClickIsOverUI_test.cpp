// The interface hit test.

#include "feedback/ClickIsOverUI.h"

#include <gtest/gtest.h>

#include "flow/GameReset.h"
#include "headless/HeadlessDriver.h"
#include "platform/Scene.h"

namespace {

// Lays overlapping elements on two canvases and asks ClickIsOverUI which one lies under a point,
// first by screen position, then within one canvas, then by pointer id. The last form depends on
// driver input, so a frame must run after each press or release before asking.
class ClickIsOverUITest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGame(); }
  HeadlessDriver driver_{1.0f / 60};
};

TEST_F(ClickIsOverUITest, HitTestFindsTheTopElementOrNone) {
  Scene& scene = Scene::Current();
  SceneObject* canvas = scene.CreateObject("Canvas");
  UiElement* cu = canvas->addUi();
  cu->size = Vec2{540, 960};
  // The canvas fills the screen, so if it caught the pointer no point would ever count as free.
  cu->catchesPointer = false;
  SceneObject* low = scene.CreateObject("low", canvas);
  low->addUi()->size = Vec2{200, 200};
  SceneObject* high = scene.CreateObject("high", canvas);
  high->addUi()->size = Vec2{100, 100};
  SceneObject* other = scene.CreateObject("OtherCanvas");
  other->addUi()->size = Vec2{100, 100};
  // Offsets run from the screen centre: 270 - 200 and 480 + 400 put this element at (70, 880).
  other->setLocalPosition(Vec3(-200, 400, 0));

  ClickIsOverUI& hit = ClickIsOverUI::GetInstance();
  const Vec2 centre{270, 480};
  EXPECT_EQ(hit.IsPointerOverUIObject(centre), high);
  // 80 from the centre is outside the half width of 50 of the upper element but inside the 100 of
  // the lower.
  EXPECT_EQ(hit.IsPointerOverUIObject(Vec2{270 + 80, 480}), low);
  EXPECT_EQ(hit.IsPointerOverUIObject(Vec2{10, 10}), nullptr);
  EXPECT_EQ(hit.IsPointerOverUIObject(Vec2{70, 880}), other);
  EXPECT_EQ(hit.IsPointerOverUIObject(*canvas, Vec2{70, 880}), nullptr);
  EXPECT_EQ(hit.IsPointerOverUIObject(*canvas, centre), high);
  high->setActive(false);
  EXPECT_EQ(hit.IsPointerOverUIObject(centre), low);

  driver_.Press(centre);
  driver_.Frame();
  EXPECT_TRUE(hit.IsPointerOverUIObject(0));
  // No pointer with id 3 is down.
  EXPECT_FALSE(hit.IsPointerOverUIObject(3));
  driver_.Release(Vec2{5, 5});
  driver_.Frame();
  EXPECT_FALSE(hit.IsPointerOverUIObject(0));
}

}  // namespace
