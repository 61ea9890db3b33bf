// The self-removing effect on the soldiers' meeting and clearing puffs.

#include "feedback/DestoryEffect.h"

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/EffectTemplates.h"
#include "flow/GameReset.h"
#include "headless/HeadlessDriver.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace {

// Instantiates each puff template, runs one frame so that its particles start, and then steps time
// across the two-second mark. The ObjectRef turns false once the object is gone, so it can be
// asked after the removal without touching a dead object.
class DestoryEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    LoadEffectTemplates();
  }
  HeadlessDriver driver_{1.0f / 60};
};

TEST_F(DestoryEffectTest, EffectRemovesItselfTwoSecondsAfterStart) {
  for (const char* path : {EffectPaths::kYan, EffectPaths::kYan2}) {
    SCOPED_TRACE(path);
    ObjectRef puff = Scene::Current().Instantiate(Resources::Template(path), nullptr);
    ASSERT_NE(puff->getComponent<DestoryEffect>(), nullptr);
    driver_.Frame();
    ASSERT_NE(puff->particles(), nullptr);
    EXPECT_TRUE(puff->particles()->playing);
    driver_.RunSeconds(1.9f);
    EXPECT_TRUE(puff);
    // With the first frame this makes about 2.07 s in all, just past the limit.
    driver_.RunSeconds(0.15f);
    EXPECT_FALSE(puff);
  }
}

}  // namespace
