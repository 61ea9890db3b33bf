// The top bar keeps its distance from the top edge on screens of any shape,
// and taps find its buttons where they are drawn.

#include "flow/TopAnchor.h"

#include <gtest/gtest.h>

#include "flow/GameReset.h"
#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"

namespace {

TEST(TopAnchorTest, TopBarFollowsTheTopEdgeOfTallerScreens) {
  struct Case {
    int width, height;
    float y;  // the gear's height above the screen's centre, in layout pixels
  } cases[] = {
      {540, 960, 432},    // the reference layout
      {540, 1170, 537},   // a tall phone: 105 more pixels above the layout
      {960, 960, 432},    // a wide window keeps the layout's height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ResetGame();
    HeadlessDriver driver(1.0f / 60);
    int taps = 0;
    SceneObject* gear = Scene::Current().CreateObject("SettingsBtn");
    gear->addUi()->size = Vec2{68, 68};
    gear->ui()->onClick = [&taps] { ++taps; };
    gear->setLocalPosition(Vec3(222, 432, 0));
    gear->addComponent<TopAnchor>();
    Screen::SetSize(c.width, c.height);
    driver.Frame();
    EXPECT_FLOAT_EQ(gear->localPosition().y, c.y);
    // A tap 40 pixels below the top edge, over the gear's column.
    driver.Tap(Vec2{c.width * 0.5f + 222, c.height - 40.0f});
    driver.Frames(3);
    EXPECT_EQ(taps, 1);
    // Back to the reference screen (a window resized): back to its place.
    Screen::SetSize(540, 960);
    driver.Frame();
    EXPECT_FLOAT_EQ(gear->localPosition().y, 432);
  }
}

TEST(TopAnchorTest, BottomBarFollowsTheBottomEdgeAlsoWhilePaused) {
  ResetGame();
  HeadlessDriver driver(1.0f / 60);
  SceneObject* share = Scene::Current().CreateObject("ShareBar");
  share->addUi()->size = Vec2{300, 64};
  share->setLocalPosition(Vec3(0, -432, 0));
  share->addComponent<TopAnchor>()->toBottom = true;
  driver.Frame();
  EXPECT_FLOAT_EQ(share->localPosition().y, -432);
  Scene::Current().SetPaused(true);
  Screen::SetSize(540, 1170);
  driver.Frame();
  EXPECT_FLOAT_EQ(share->localPosition().y, -537);
  Screen::SetSize(540, 960);
  Scene::Current().SetPaused(false);
}

}  // namespace
