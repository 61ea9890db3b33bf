// Building shake: jitter in the ground plane, vibration only for the
// player's soldiers, the 0.5 s lapse, and the stop at capture.

#include "feedback/Shake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flow/GameReset.h"
#include "headless/HeadlessDriver.h"
#include "platform/Haptics.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace {

class ShakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    Random::Seed(3);
    Haptics::SetEnabled(true);
    Haptics::ResetCount();
    slot_ = Scene::Current().CreateObject("map");
    building_ = Scene::Current().CreateObject("box(Clone)", slot_);
    building_->setTag("Enemy1");
    building_->setLocalPosition(Vec3(3, 0.6f, -4));
    shake_ = building_->addComponent<Shake>();
    ours_ = Scene::Current().CreateObject("Soldier(Clone)");
    ours_->setTag("Our");
    own_ = Scene::Current().CreateObject("Soldier(Clone)");
    own_->setTag("Enemy1");
    shell_ = Scene::Current().CreateObject("shell(Clone)");
    shell_->setTag("Our");
    driver_.Frame();  // Start: the rest position is taken
  }
  // What a foreign soldier's arrival does: the building's rule, then the
  // shake's own contact rule (the engine may call them in either order).
  void Hit(SceneObject* soldier, bool vibrate) {
    shake_->on_off = true;
    shake_->isVibrate = vibrate;
    shake_->OnTriggerEnter(soldier);
  }
  bool AtRest() const {
    Vec3 p = building_->position();
    return p.x == 3.0f && p.z == -4.0f;
  }

  HeadlessDriver driver_{1.0f / 60};
  SceneObject* slot_ = nullptr;
  SceneObject* building_ = nullptr;
  SceneObject* ours_ = nullptr;
  SceneObject* own_ = nullptr;
  SceneObject* shell_ = nullptr;
  Shake* shake_ = nullptr;
};

// A stream of hits for one second, one every 0.1 s, then nothing: the
// building jitters within the rate, never in height, vibrates every step
// only for the player's soldiers, and both stop about 0.5 s after the last hit.
TEST_F(ShakeTest, StreamOfHitsWithAndWithoutVibration) {
  for (bool vibrate : {true, false}) {
    SCOPED_TRACE(vibrate);
    SetUp();
    bool moved = false;
    for (int f = 0; f < 60; ++f) {
      if (f % 6 == 0) Hit(ours_, vibrate);
      driver_.Frame();
      Vec3 p = building_->position();
      EXPECT_LE(std::fabs(p.x - 3), 0.1f + 1e-5f);
      EXPECT_LE(std::fabs(p.z + 4), 0.1f + 1e-5f);
      EXPECT_FLOAT_EQ(p.y, 0.6f);
      moved = moved || !AtRest();
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(shake_->isshake);
    const int during = Haptics::ImpactCount();
    if (vibrate) {
      EXPECT_NEAR(during, 10, 1);
    } else {
      EXPECT_EQ(during, 0);
    }

    // The last hit came at frame 54 (0.9 s); the request lapses 0.5 s later
    // and the next step puts the building back.
    driver_.RunSeconds(0.35f);
    EXPECT_TRUE(shake_->on_off);
    driver_.RunSeconds(0.4f);
    EXPECT_FALSE(shake_->on_off);
    EXPECT_FALSE(shake_->isshake);
    EXPECT_TRUE(AtRest());
    const int after = Haptics::ImpactCount();
    driver_.RunSeconds(1);
    EXPECT_EQ(Haptics::ImpactCount(), after);
    if (vibrate) {
      EXPECT_NEAR(after, 14, 2);
    }
  }
}

TEST_F(ShakeTest, OwnSoldiersAndShellsDoNotExtendTheShake) {
  Hit(ours_, true);
  driver_.RunSeconds(0.3f);
  shake_->OnTriggerEnter(own_);
  shake_->OnTriggerEnter(shell_);
  driver_.RunSeconds(0.35f);
  EXPECT_FALSE(shake_->on_off);
  driver_.RunSeconds(0.15f);
  EXPECT_FALSE(shake_->isshake);
  EXPECT_TRUE(AtRest());
}

TEST_F(ShakeTest, CaptureStopsAtTheNextStep) {
  Hit(ours_, true);
  driver_.RunSeconds(0.25f);
  ASSERT_TRUE(shake_->isshake);
  shake_->on_off = false;  // the building's capture rule
  const int impacts = Haptics::ImpactCount();
  driver_.RunSeconds(0.12f);
  EXPECT_FALSE(shake_->isshake);
  EXPECT_TRUE(AtRest());
  EXPECT_EQ(Haptics::ImpactCount(), impacts);
}

// The building's sinking (a move in height) goes on during a shake.
TEST_F(ShakeTest, HeightIsLeftAlone) {
  Hit(ours_, false);
  driver_.Frames(3);
  building_->translate(Vec3(0, -0.4f, 0));
  driver_.RunSeconds(0.3f);
  EXPECT_NEAR(building_->position().y, 0.2f, 1e-5);
}

// The win sequence carries a finished level away while soldiers may still
// arrive; a shake then must not pull the building off its map.
TEST_F(ShakeTest, FollowsItsMapWhenTheSlotMoves) {
  Hit(ours_, false);
  driver_.Frames(3);
  slot_->translateWorld(Vec3(0, 0, -45));
  driver_.RunSeconds(0.3f);
  EXPECT_NEAR(building_->position().z, -49.0f, 0.1f + 1e-4f);
  driver_.RunSeconds(1);
  EXPECT_FALSE(shake_->isshake);
  EXPECT_EQ(building_->position(), Vec3(3, 0.6f, -49));
}

}  // namespace
