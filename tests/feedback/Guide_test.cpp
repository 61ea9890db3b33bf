// The tutorial hand: its loop on level 1, the stop by the first dispatch,
// and no hand on other levels.

#include "feedback/Guide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/GameReset.h"
#include "flow/PlayerData.h"
#include "headless/HeadlessDriver.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/Time.h"

namespace {

class GuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::CloseInMemory();
    ResetGame();
    Scene& scene = Scene::Current();
    camera_ = scene.CreateObject("Main Camera");
    camera_->addCamera()->orthographicSize = 6;
    camera_->setLocalPosition(Vec3(3, 20, -4));
    camera_->setLocalEulerAngles(Vec3(90, 0, 0));  // looking down on the map
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->addUi()->catchesPointer = false;
    hand_ = scene.CreateObject("hand", canvas);
    hand_->addUi()->catchesPointer = false;
    hand_->setActive(false);
    slot_ = scene.CreateObject("map");
    guide_ = slot_->addComponent<Guide>();
    guide_->hand = hand_;

    // The hand stands so that its fingertip touches the middle of a
    // building: upright at the start of the press, tipped 40 degrees after.
    const Vec3 half(float(Screen::width() / 2), float(Screen::height() / 2), 0);
    const Vec3 building = CameraMath::WorldToScreenPoint(*camera_, Vec3(3, Guide::kBuildingMiddle, -6)) - half;
    const Vec3 target = CameraMath::WorldToScreenPoint(*camera_, Vec3(0, Guide::kBuildingMiddle, -3)) - half;
    const float a = 40 * 3.14159265f / 180;
    const Vec3 tip(Guide::kFingertip.x, Guide::kFingertip.y, 0);
    const Vec3 tipped(tip.x * std::cos(a) - tip.y * std::sin(a),
                      tip.x * std::sin(a) + tip.y * std::cos(a), 0);
    press_ = building - tip;
    start_ = building - tipped;
    end_ = target - tipped;
    press_.z = start_.z = end_.z = 0;
    hint_ = scene.CreateObject("hint", canvas);
    hint_->addUi();
    hint_->setActive(false);
    guide_->hint = hint_;
    PlayerData::GetInstance().isfighting = true;
    steps_ = static_cast<int>(Vec3::Distance(start_, end_) / 60);
  }

  // Runs `seconds` and returns the times at which the hand came into view.
  std::vector<double> Showings(float seconds) {
    std::vector<double> at;
    bool was = hand_->activeSelf();
    const long frames = static_cast<long>(seconds * 60);
    for (long f = 0; f < frames; ++f) {
      driver_.Frame();
      if (hand_->activeSelf() && !was) at.push_back(Time::time());
      was = hand_->activeSelf();
    }
    return at;
  }

  HeadlessDriver driver_{1.0f / 60};
  SceneObject *camera_ = nullptr, *hand_ = nullptr, *slot_ = nullptr, *hint_ = nullptr;
  Guide* guide_ = nullptr;
  Vec3 press_, start_, end_;
  int steps_ = 0;
};

// Level 1 with no input: press on the player's building (cell 306), tip to
// 40 degrees, slide from there towards the building on cell 3, hide, again;
// the line of text stays up all along.
TEST_F(GuideTest, LoopsOnLevel1) {
  PlayerData::GetInstance().setLevelInfo(1);
  ASSERT_GE(steps_, 2) << "the camera shows both cells far enough apart";
  guide_->isguide = true;  // the opponent AI arms it
  driver_.Frame();
  EXPECT_TRUE(hand_->activeSelf());
  EXPECT_TRUE(hint_->activeSelf());
  EXPECT_EQ(hand_->localPosition(), press_) << "the press is on the player's building";
  EXPECT_EQ(hand_->localEulerAngles(), Vec3(0, 0, 0));
  driver_.RunSeconds(0.2f);
  EXPECT_EQ(hand_->localEulerAngles(), Vec3(0, 0, 40));
  EXPECT_NEAR(Vec3::Distance(hand_->localPosition(), start_), 0, 1e-3f)
      << "pressing, not sliding yet: the fingertip stays on the building";

  // The slide: positions on the line from start towards end, one step short.
  std::vector<Vec3> slide{start_};
  for (int f = 0; f < 60 * 3 && hand_->activeSelf(); ++f) {
    driver_.Frame();
    const Vec3 p = hand_->localPosition();
    if (slide.back() != p) slide.push_back(p);
  }
  ASSERT_FALSE(hand_->activeSelf());
  ASSERT_GE(slide.size(), size_t(steps_));
  EXPECT_NEAR(slide.front().x, start_.x, 1e-3);
  EXPECT_NEAR(slide.front().y, start_.y, 1e-3);
  const Vec3 last = slide.back();
  const Vec3 step = (end_ - start_) / float(steps_);
  EXPECT_NEAR(last.x, end_.x - step.x, 1e-2);
  EXPECT_NEAR(last.y, end_.y - step.y, 1e-2);

  // It comes back again and again, every 0.18 + 0.3 + 0.05 n + 1 + 0.4 s
  // (each wait rounded up to whole frames).
  std::vector<double> again = Showings(12);
  ASSERT_GE(again.size(), 3u);
  const double period = 0.18 + 0.3 + 0.05 * steps_ + 1.4;
  EXPECT_NEAR(again[1] - again[0], period, 0.03 * steps_ + 0.2);
  EXPECT_NEAR(again[2] - again[1], again[1] - again[0], 1e-6);
  EXPECT_TRUE(hint_->activeSelf());
}

// The player's finger is down (a drag begins): the hand makes way, and comes
// back when the finger lifts without a dispatch; the timing does not change.
TEST_F(GuideTest, TheHandHidesWhileTheFingerIsDown) {
  PlayerData::GetInstance().setLevelInfo(1);
  guide_->isguide = true;
  driver_.RunSeconds(0.6f);  // sliding
  ASSERT_TRUE(hand_->activeSelf());
  driver_.Press({270, 300});
  driver_.Frame();
  EXPECT_FALSE(hand_->activeSelf());
  const Vec3 at = hand_->localPosition();
  driver_.RunSeconds(0.2f);
  EXPECT_FALSE(hand_->activeSelf());
  EXPECT_NE(hand_->localPosition(), at) << "the demonstration runs on out of sight";
  driver_.Release({270, 300});
  driver_.Frames(2);
  EXPECT_TRUE(hand_->activeSelf());
  EXPECT_TRUE(hint_->activeSelf()) << "the line of text stays";
}

// The player sends troops during a slide: the hand hides at once (it would
// cover the first soldiers), the slide finishes out of sight with its timing,
// and the hand never comes back.
TEST_F(GuideTest, FirstDispatchStopsItForGood) {
  PlayerData::GetInstance().setLevelInfo(1);
  guide_->isguide = true;
  driver_.RunSeconds(0.6f);  // now sliding
  ASSERT_TRUE(hand_->activeSelf());
  guide_->stopguide = true;  // what player dispatch does
  const Vec3 before = hand_->localPosition();
  driver_.Frame();
  EXPECT_FALSE(hand_->activeSelf());
  driver_.RunSeconds(0.1f);
  EXPECT_FALSE(hand_->activeSelf());
  EXPECT_NE(hand_->localPosition(), before) << "the slide goes on out of sight";
  driver_.RunSeconds(0.05f * steps_ + 1.2f);
  EXPECT_FALSE(hand_->activeSelf());
  EXPECT_TRUE(Showings(10).empty());
  EXPECT_FALSE(hint_->activeSelf());
}

TEST_F(GuideTest, NoHandOnOtherLevels) {
  for (int level : {2, 5}) {
    SCOPED_TRACE(level);
    SetUp();
    PlayerData::GetInstance().setLevelInfo(level);
    guide_->isguide = true;
    EXPECT_TRUE(Showings(5).empty());
    EXPECT_FALSE(guide_->isguide);
  }
}

TEST_F(GuideTest, StoppedBeforeArmingShowsNothing) {
  PlayerData::GetInstance().setLevelInfo(1);
  guide_->StopGuide(true);
  guide_->SetGuide(true);
  EXPECT_TRUE(Showings(3).empty());
}

}  // namespace
