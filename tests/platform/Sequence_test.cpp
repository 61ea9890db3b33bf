// Timed sequences: the first step runs at once, waits end in the right frame,
// nested sequences run inline, and a sequence ends with its object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"

namespace {
// Runs coroutine sequences on scene components under a headless driver stepping 1/60 s per frame,
// and checks the frame numbers at which their parts ran. Stepper's coroutines call mark() before
// and after each wait, so marks is a timeline that the tests compare with an exact list.
// StartSequence comes first and runs up to the first wait, so a mark from before any driver step
// carries frame 0. Stepping the driver then brings the later marks, and stopping the sequence or
// destroying its object must leave the count where it stood.
struct Stepper : ComponentOf<Stepper> {
  std::vector<long> marks;  // frame numbers at which each part ran
  bool finished = false;
  // Parts run, readable after the component is gone.
  std::shared_ptr<int> parts = std::make_shared<int>(0);

  void mark() {
    marks.push_back(Time::frameCount());
    ++*parts;
  }

  // Marks parts + 1 times: once before each wait and once after the last. The parameter hides the
  // shared counter of the same name, which mark() still reaches because it is a separate method.
  Sequence Seconds(float s, int parts) {
    for (int i = 0; i < parts; ++i) {
      mark();
      co_await WaitSeconds(s);
    }
    mark();
    finished = true;
  }
  Sequence Frames(int n) {
    mark();
    co_await WaitFrames(n);
    mark();
    co_await WaitFrames(1);
    mark();
    finished = true;
  }
  Sequence Inner() {
    mark();
    co_await WaitFrames(2);
    mark();
  }
  Sequence Outer() {
    mark();
    co_await Inner();
    mark();  // runs in the same frame the inner one ends
    co_await WaitSeconds(0.05f);
    mark();
    finished = true;
  }
};

// Starts a sequence from its Update, once.
struct StartsInUpdate : ComponentOf<StartsInUpdate> {
  Stepper* stepper = nullptr;
  bool begun = false;
  void Update(float) override {
    if (begun) return;
    begun = true;
    // Both the coroutine and the StartSequence call belong to stepper, so the marks land there and
    // not on this component.
    stepper->StartSequence(stepper->Seconds(0.1f, 1));
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Scene::Reset();
    obj = Scene::Current().CreateObject("O");
    stepper = obj->addComponent<Stepper>();
  }
  HeadlessDriver driver{1.0f / 60.0f};
  SceneObject* obj = nullptr;
  Stepper* stepper = nullptr;
};

TEST_F(SequenceTest, WaitsEndInTheFirstFrameThatReachesThem) {
  struct Case {
    const char* name;
    Sequence (Stepper::*make)(float, int);
    float seconds;
    int parts;
    std::vector<long> expect;
  };
  // 0.1 s is six frames of 1/60 s, 0.05 s is three; a wait of 0 still ends
  // only in the next frame.
  const Case cases[] = {
      {"tenth", &Stepper::Seconds, 0.1f, 2, {0, 6, 12}},
      {"twentieth", &Stepper::Seconds, 0.05f, 1, {0, 3}},
      {"zero", &Stepper::Seconds, 0.0f, 2, {0, 1, 2}},
      {"just over", &Stepper::Seconds, 0.101f, 1, {0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each expected list counts from frame 0, so every case relies on the reset bringing the frame
    // number back, and it then works on a Stepper of its own.
    Scene::Reset();
    Stepper* s = Scene::Current().CreateObject("O")->addComponent<Stepper>();
    s->StartSequence((s->*c.make)(c.seconds, c.parts));
    EXPECT_EQ(s->marks, std::vector<long>{0}) << "first step at once";
    driver.RunUntil([&] { return s->finished; }, 100);
    EXPECT_EQ(s->marks, c.expect);
  }
}

TEST_F(SequenceTest, FrameWaitsAndNestedSequences) {
  stepper->StartSequence(stepper->Frames(3));
  driver.Frames(5);
  EXPECT_EQ(stepper->marks, (std::vector<long>{0, 3, 4}));

  Scene::Reset();
  Stepper* s = Scene::Current().CreateObject("O")->addComponent<Stepper>();
  SequenceHandle h = s->StartSequence(s->Outer());
  EXPECT_EQ(s->marks, (std::vector<long>{0, 0}));
  EXPECT_TRUE(h.running());
  driver.Frames(6);
  // Outer and Inner both mark in frame 0. Inner's two frames end in frame 2, where Outer marks as
  // well, and 0.05 s is three more frames, which gives 5.
  EXPECT_EQ(s->marks, (std::vector<long>{0, 0, 2, 2, 5}));
  EXPECT_TRUE(s->finished);
  EXPECT_FALSE(h.running());
}

TEST_F(SequenceTest, BegunDuringUpdateRunsFirstPartAtOnceAndWaitsFromThere) {
  Scene::Current().CreateObject("U")->addComponent<StartsInUpdate>()->stepper = stepper;
  driver.Frame();
  // The first Update comes in frame 1, so the 0.1 s wait counts from there: 1 + 6 = 7.
  EXPECT_EQ(stepper->marks, std::vector<long>{1});
  driver.Frames(10);
  EXPECT_EQ(stepper->marks, (std::vector<long>{1, 7}));
}

TEST_F(SequenceTest, DestroyAtEndOfFrameEndsTheObjectsSequences) {
  stepper->StartSequence(stepper->Seconds(0.05f, 10));
  // Copying the shared pointer keeps the counter readable after the Stepper has been destroyed
  // with its object.
  std::shared_ptr<int> parts = stepper->parts;
  driver.Frames(3);  // the second part runs in frame 3
  Scene::Current().Destroy(obj);
  driver.Frames(20);
  // Marks fell in frames 0 and 3. Left alone, the sequence would reach 11.
  EXPECT_EQ(*parts, 2);
}

TEST_F(SequenceTest, DestroyOfParentEndsChildComponentsSequences) {
  SceneObject* child = Scene::Current().CreateObject("child", obj);
  Stepper* s = child->addComponent<Stepper>();
  SequenceHandle h = s->StartSequence(s->Frames(2));
  std::shared_ptr<int> parts = s->parts;
  Scene::Current().DestroyImmediate(obj);
  EXPECT_FALSE(ObjectRef(child));
  driver.Frames(5);
  EXPECT_EQ(*parts, 1);
  EXPECT_FALSE(h.running());
}

TEST_F(SequenceTest, StopEndsOnlyWhatIsStopped) {
  SequenceHandle a = stepper->StartSequence(stepper->Frames(1));
  Stepper* other = obj->addComponent<Stepper>();
  other->StartSequence(other->Frames(1));
  a.stop();
  driver.Frames(3);
  EXPECT_EQ(stepper->marks.size(), 1u);
  // The other Stepper on the same object keeps going and marks in frames 0, 1 and 2.
  EXPECT_EQ(other->marks.size(), 3u);

  other->StartSequence(other->Frames(1));
  other->StopAllSequences();
  driver.Frames(3);
  // The new start adds its first mark at once, 3 + 1 = 4, and the stop comes before its wait can
  // end.
  EXPECT_EQ(other->marks.size(), 4u);
}
}  // namespace
