// The rising pop-up, the self-removing effect and the interface hit test.

#include <gtest/gtest.h>

#include <cmath>

#include "content/Content.h"
#include "content/EffectTemplates.h"
#include "feedback/ClickIsOverUI.h"
#include "feedback/DestoryEffect.h"
#include "feedback/ScoreEffect.h"
#include "flow/GameReset.h"
#include "headless/HeadlessDriver.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace {

// Runs three small pieces of feedback in a scene that a headless driver steps at 60 frames a
// second. Every test starts from a reset game with the effect templates loaded, puts its objects
// into the current scene and advances frames before looking at the result. The two effect tests
// hold their object through an ObjectRef, which turns false once the object is gone, so removal
// can be seen without touching a dead pointer. The hit test lays out overlapping interface
// elements and asks which one lies under a point.
class SmallEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    LoadEffectTemplates();
  }
  HeadlessDriver driver_{1.0f / 60};
};

// The pop-up template placed at y 100 rises to 450 over one second with a
// sine ease-out (half a second in it stands at 100 + 350 sin 45 degrees),
// and is gone with the frame in which it arrives.
TEST_F(SmallEffectsTest, PopUpRisesFrom100To450AndIsGone) {
  SceneObject* canvas = Scene::Current().CreateObject("Canvas");
  canvas->addUi()->size = Vec2{540, 960};
  SceneObject* tmpl = Resources::Template(EffectPaths::kScore);
  ASSERT_NE(tmpl, nullptr);
  ObjectRef pop = Scene::Current().Instantiate(tmpl, canvas);
  pop->setLocalPosition(Vec3(20, 100, 0));
  driver_.Frame();  // starts: the tween begins from where it stands
  driver_.RunSeconds(0.5f);
  ASSERT_TRUE(pop);
  EXPECT_NEAR(pop->localPosition().y, 100 + 350 * std::sin(3.14159265f / 4), 3.0f);
  EXPECT_FLOAT_EQ(pop->localPosition().x, 20);
  float lastY = 0;
  int frames = 0;
  // The position is read before each frame because the last frame removes the object. The limit of
  // 60 ends the loop if the pop-up never goes; about 30 frames should remain of its second.
  while (pop && frames < 60) {
    lastY = pop->localPosition().y;
    driver_.Frame();
    ++frames;
  }
  EXPECT_FALSE(pop);
  EXPECT_NEAR(frames, 30, 1);
  // One frame short of the end the height is about 100 + 350 sin 88.5 degrees = 449.88.
  EXPECT_GT(lastY, 449.8f);
  EXPECT_LE(lastY, 450.0f);
}

TEST_F(SmallEffectsTest, EffectRemovesItselfTwoSecondsAfterStart) {
  for (const char* path : {EffectPaths::kYan, EffectPaths::kYan2}) {
    SCOPED_TRACE(path);
    ObjectRef puff = Scene::Current().Instantiate(Resources::Template(path), nullptr);
    ASSERT_NE(puff->getComponent<DestoryEffect>(), nullptr);
    driver_.Frame();
    ASSERT_NE(puff->particles(), nullptr);
    EXPECT_TRUE(puff->particles()->playing);
    driver_.RunSeconds(1.9f);
    EXPECT_TRUE(puff);
    // 1.9 + 0.15 = 2.05 s, just past the two seconds.
    driver_.RunSeconds(0.15f);
    EXPECT_FALSE(puff);
  }
}

TEST_F(SmallEffectsTest, HitTestFindsTheTopElementOrNone) {
  Scene& scene = Scene::Current();
  SceneObject* canvas = scene.CreateObject("Canvas");
  UiElement* cu = canvas->addUi();
  cu->size = Vec2{540, 960};
  // The canvas fills the whole screen, so if it caught the pointer it would be the answer at (10,
  // 10), where none is expected.
  cu->catchesPointer = false;
  SceneObject* low = scene.CreateObject("low", canvas);
  low->addUi()->size = Vec2{200, 200};
  SceneObject* high = scene.CreateObject("high", canvas);
  high->addUi()->size = Vec2{100, 100};
  SceneObject* other = scene.CreateObject("OtherCanvas");
  other->addUi()->size = Vec2{100, 100};
  // Counted from the screen centre (270, 480), this puts the element round (70, 880), clear of the
  // other two.
  other->setLocalPosition(Vec3(-200, 400, 0));

  ClickIsOverUI& hit = ClickIsOverUI::GetInstance();
  const Vec2 centre{270, 480};
  EXPECT_EQ(hit.IsPointerOverUIObject(centre), high);
  // x 350 is past the right edge of high (320) but still within low (370).
  EXPECT_EQ(hit.IsPointerOverUIObject(Vec2{270 + 80, 480}), low);
  EXPECT_EQ(hit.IsPointerOverUIObject(Vec2{10, 10}), nullptr);
  EXPECT_EQ(hit.IsPointerOverUIObject(Vec2{70, 880}), other);
  // Given a canvas, the search stays beneath it, so the element on the other canvas is not found.
  EXPECT_EQ(hit.IsPointerOverUIObject(*canvas, Vec2{70, 880}), nullptr);
  EXPECT_EQ(hit.IsPointerOverUIObject(*canvas, centre), high);
  high->setActive(false);
  EXPECT_EQ(hit.IsPointerOverUIObject(centre), low);

  driver_.Press(centre);
  driver_.Frame();
  EXPECT_TRUE(hit.IsPointerOverUIObject(0));
  EXPECT_FALSE(hit.IsPointerOverUIObject(3));
  driver_.Release(Vec2{5, 5});
  driver_.Frame();
  EXPECT_FALSE(hit.IsPointerOverUIObject(0));
}

}  // namespace
