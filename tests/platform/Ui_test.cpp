// Interface hit test and clicks, the pointer latch and tweens, driven through
// the headless driver as a player's touches would be.

#include <gtest/gtest.h>

#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"

namespace {
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Scene::Reset();
    canvas = Scene::Current().CreateObject("Canvas");
    canvas->addUi()->size = {540, 960};
    canvas->ui()->catchesPointer = false;
  }
  SceneObject* Element(const char* name, SceneObject* parent, Vec2 at, Vec2 size) {
    SceneObject* e = Scene::Current().CreateObject(name, parent);
    e->setLocalPosition({at.x, at.y, 0});
    e->addUi()->size = size;
    return e;
  }
  HeadlessDriver driver;
  SceneObject* canvas = nullptr;
};

TEST_F(UiTest, HitTestFindsTopMostShownElementWithParentOffsetsAndScales) {
  SceneObject* panel = Element("panel", canvas, {100, 200}, {200, 200});
  panel->setLocalScale({2, 2, 1});
  SceneObject* button = Element("button", panel, {10, 0}, {20, 20});  // centre (390, 680), 40 wide
  Vec2 c, s;
  Ui::ScreenRect(*button, c, s);
  EXPECT_FLOAT_EQ(c.x, 390);
  EXPECT_FLOAT_EQ(c.y, 680);
  EXPECT_FLOAT_EQ(s.x, 40);
  EXPECT_EQ(Ui::HitTest({405, 690}), button) << "drawn after its parent, so on top";
  EXPECT_EQ(Ui::HitTest({300, 600}), panel);
  EXPECT_EQ(Ui::HitTest({10, 10}), nullptr) << "the canvas does not catch the pointer";
  button->setActive(false);
  EXPECT_EQ(Ui::HitTest({405, 690}), panel);
  panel->ui()->catchesPointer = false;
  EXPECT_EQ(Ui::HitTest({405, 690}), nullptr);
  EXPECT_EQ(Ui::FromScreen({270, 480}).x, 0);
}

// The hit test passes over parts of the scene without interface elements;
// an element that comes into such a part, however it comes, is still found.
TEST_F(UiTest, ElementsMadeCopiedOrMovedUnderWorldObjectsAreHit) {
  SceneObject* world = Scene::Current().CreateObject("world");
  SceneObject* deep = Scene::Current().CreateObject("deep", Scene::Current().CreateObject("mid", world));
  EXPECT_EQ(Ui::HitTest({270, 480}), nullptr);
  SceneObject* made = Element("made", deep, {0, 0}, {20, 20});
  EXPECT_EQ(Ui::HitTest({270, 480}), made);
  made->setActive(false);

  SceneObject* tmpl = Resources::NewTemplate("Prefabs/Badge", "Badge");
  Resources::NewTemplateChild(tmpl, "icon")->addUi()->size = {20, 20};
  SceneObject* other = Scene::Current().CreateObject("other");
  SceneObject* copy = Scene::Current().Instantiate(tmpl, other);
  EXPECT_EQ(Ui::HitTest({270, 480}), copy->findChild("icon"));
  other->setActive(false);

  SceneObject* loose = Scene::Current().CreateObject("loose");
  SceneObject* moved = Element("moved", loose, {0, 0}, {20, 20});
  SceneObject* target = Scene::Current().CreateObject("target");
  loose->setParent(target);
  loose->setActive(false);
  moved->setParent(target);
  EXPECT_EQ(Ui::HitTest({270, 480}), moved);
}

TEST_F(UiTest, ButtonClicksOnPressAndReleaseOverTheSameElement) {
  int a = 0, b = 0;
  SceneObject* left = Element("left", canvas, {-100, 0}, {100, 100});
  left->ui()->onClick = [&] { ++a; };
  SceneObject* right = Element("right", canvas, {100, 0}, {100, 100});
  right->ui()->onClick = [&] { ++b; };
  Element("label", left, {0, 0}, {50, 20});  // a child label passes clicks on

  driver.Tap({170, 480});
  driver.Frames(2);
  EXPECT_EQ(a, 1);
  driver.Drag({170, 480}, {370, 480}, 3);  // press on left, release on right
  driver.Frames(5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  driver.Tap({370, 480});
  driver.Frames(2);
  EXPECT_EQ(b, 1);
}

TEST_F(UiTest, PointerStateIsLatchedPerFrame) {
  struct Probe : ComponentOf<Probe> {
    std::vector<std::string> seen;
    void Update(float) override {
      seen.push_back(std::string(Pointer::pressed() ? "P" : "") + (Pointer::held() ? "H" : "") +
                     (Pointer::released() ? "R" : "") + std::to_string(int(Pointer::position().x)));
    }
  };
  Probe* p = Scene::Current().CreateObject("probe")->addComponent<Probe>();
  driver.Drag({10, 10}, {40, 10}, 3);
  driver.Frames(6);
  EXPECT_EQ(p->seen, (std::vector<std::string>{"PH10", "H20", "H30", "H40", "R40", "40"}));
}

TEST_F(UiTest, TweenReachesTargetThenRunsCompletionOnce) {
  SceneObject* o = Scene::Current().CreateObject("o");
  int done = 0;
  Tween::MoveLocal(o, {6, 0, 0}, 0.1f, Ease::Linear, [&] { ++done; });
  driver.Frames(3);
  EXPECT_NEAR(o->localPosition().x, 3, 1e-3);
  EXPECT_EQ(done, 0);
  driver.Frames(3);
  EXPECT_EQ(o->localPosition(), Vec3(6, 0, 0));
  EXPECT_EQ(done, 1);
  driver.Frames(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);

  // A tween of an object that goes away ends without its action.
  Tween::ScaleLocal(o, {2, 2, 2}, 0.1f, Ease::OutBack, [&] { ++done; });
  driver.Frame();
  Scene::Current().Destroy(o);
  driver.Frames(10);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);
  for (Ease e : {Ease::Linear, Ease::OutSine, Ease::InOutSine, Ease::OutBack, Ease::OutQuad}) {
    EXPECT_EQ(Tween::Evaluate(e, 0), 0);
    EXPECT_EQ(Tween::Evaluate(e, 1), 1);
  }
}

// A completion action that starts the next tween (a panel that pops out and
// settles back): the new tween is kept, first moves in the next frame, and a
// tween running beside them carries on untouched.
TEST_F(UiTest, TweenStartedByACompletionRunsFromTheNextFrame) {
  SceneObject* o = Scene::Current().CreateObject("o");
  SceneObject* other = Scene::Current().CreateObject("other");
  int settled = 0;
  Tween::MoveLocal(o, {6, 0, 0}, 0.1f, Ease::Linear, [&] {
    Tween::MoveLocal(o, {0, 0, 0}, 0.05f, Ease::Linear, [&] { ++settled; });
  });
  Tween::ScaleLocal(other, {2, 2, 2}, 0.2f, Ease::Linear);
  driver.Frames(6);
  EXPECT_EQ(o->localPosition(), Vec3(6, 0, 0));
  EXPECT_EQ(Tween::ActiveCount(), 2);
  driver.Frame();
  EXPECT_NEAR(o->localPosition().x, 4, 1e-3);
  driver.Frames(2);
  EXPECT_EQ(o->localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(settled, 1);
  EXPECT_EQ(Tween::ActiveCount(), 1);
  EXPECT_NEAR(other->localScale().x, 1.75f, 1e-3);
  driver.Frames(3);
  EXPECT_EQ(other->localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(Tween::ActiveCount(), 0);
}
}  // namespace
