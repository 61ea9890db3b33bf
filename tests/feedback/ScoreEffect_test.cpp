// The rising pop-up.

#include "feedback/ScoreEffect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/Content.h"
#include "content/EffectTemplates.h"
#include "flow/GameReset.h"
#include "headless/HeadlessDriver.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace {

class ScoreEffectTest : public ::testing::Test {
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
TEST_F(ScoreEffectTest, PopUpRisesFrom100To450AndIsGone) {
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
  while (pop && frames < 60) {
    lastY = pop->localPosition().y;
    driver_.Frame();
    ++frames;
  }
  EXPECT_FALSE(pop);
  EXPECT_NEAR(frames, 30, 1);
  EXPECT_GT(lastY, 449.8f);
  EXPECT_LE(lastY, 450.0f);
}

}  // namespace
