// Lifecycle of components and objects through Scene::Step: start before the
// first shown frame, per-frame steps, hidden objects, destruction and copies.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"

namespace {
// Drives a scene frame by frame and checks what its components and objects do. Small components
// push their calls into this shared journal, and the tests compare it with the exact expected
// order; unless a test clears it, the journal keeps growing over the frames. The fixture resets
// the global scene and empties the journal before a test runs. Where order is not the question,
// the tests look at state directly: references, copied trees, pausing, transforms and resource
// lookups.
std::vector<std::string> journal;

// The tag is read when a call is recorded, not when the component is added. A test can therefore
// set it after addComponent, as long as it does so before the next frame runs Start.
struct Recorder : ComponentOf<Recorder> {
  std::string tag = "r";
  void Start() override { journal.push_back(tag + ".Start"); }
  void Update(float) override { journal.push_back(tag + ".Update"); }
};

// Adds a component to its own object during its first Update.
struct Spawner : ComponentOf<Spawner> {
  // Without this guard a further Recorder would be added in every frame.
  bool spawned = false;
  void Update(float) override {
    journal.push_back("spawner.Update");
    if (!spawned) {
      spawned = true;
      object()->addComponent<Recorder>()->tag = "late";
    }
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Scene::Reset();
    journal.clear();
  }
  // Looked up on every call, so no reference to the scene is kept across Scene::Reset.
  Scene& scene() { return Scene::Current(); }
  HeadlessDriver driver;
};

TEST_F(SceneTest, StartsBeforeFirstFrameInCreationOrder) {
  auto* a = scene().CreateObject("A")->addComponent<Recorder>();
  a->tag = "a";
  auto* b = scene().CreateObject("B")->addComponent<Recorder>();
  b->tag = "b";
  EXPECT_TRUE(journal.empty()) << "nothing runs before the first frame";
  driver.Frame();
  // The starts form a pass of their own: b.Start comes before a.Update, so an Update can rely on
  // what the other components set up in Start.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
  driver.Frame();
  // The journal was not cleared: four entries from the first frame and two Updates from the second
  // make six.
  EXPECT_EQ(journal.size(), 6u) << "Start runs once";
}

// A class derived from a component class, and one without a step of its own.
struct LoudRecorder : Recorder {
  // Only Update is replaced. Start is inherited, so a LoudRecorder still writes its tag with
  // ".Start".
  void Update(float) override { journal.push_back(tag + ".Loud"); }
};
struct Quiet : ComponentOf<Quiet> {
  void Start() override { journal.push_back("quiet.Start"); }
};

TEST_F(SceneTest, SearchesFindDerivedClassesAndStepLessComponentsStillStart) {
  SceneObject* o = scene().CreateObject("o");
  Quiet* quiet = o->addComponent<Quiet>();
  LoudRecorder* loud = o->addComponent<LoudRecorder>();
  loud->tag = "l";
  // The class derives from Recorder and not from ComponentOf directly, so this search succeeds
  // only if base classes are matched as well as the exact class.
  EXPECT_EQ(o->getComponent<Recorder>(), loud);
  EXPECT_EQ(o->getComponent<LoudRecorder>(), loud);
  EXPECT_EQ(o->getComponent<Quiet>(), quiet);
  EXPECT_EQ(o->getComponent<Spawner>(), nullptr);
  EXPECT_EQ(scene().FindComponent<Recorder>(), loud);
  EXPECT_EQ(scene().FindComponents<Quiet>(), std::vector<Quiet*>{quiet});
  driver.Frames(2);
  // Quiet has no Update and leaves one entry over the two frames, yet it keeps its place in the
  // start order.
  EXPECT_EQ(journal, (std::vector<std::string>{"quiet.Start", "l.Start", "l.Loud", "l.Loud"}));
}

// Tells of its object's children being made.
struct MadeProbe : ComponentOf<MadeProbe> {
  // The count is taken at the moment of the call. It covers direct children only: "inner" sits
  // under "second", so the template's tree gives 2.
  void OnChildrenMade() override { journal.push_back("made " + std::to_string(object()->childCount())); }
};

TEST_F(SceneTest, ChildrenOnDemandAreMadeWhenFirstAskedFor) {
  SceneObject* tmpl = Resources::NewTemplate("Prefabs/Lazy", "Lazy");
  tmpl->addComponent<MadeProbe>();
  Resources::NewTemplateChild(tmpl, "first")->addComponent<Recorder>()->tag = "first";
  Resources::NewTemplateChild(Resources::NewTemplateChild(tmpl, "second"), "inner");
  // From here on, a copy of tmpl puts off making its children until something asks for them.
  tmpl->setChildrenOnDemand(true);
  struct Case {
    const char* what;
    std::function<void(SceneObject*)> ask;
  };
  // The last case never reads the children but adds one. The template's own must be made first
  // even then, or "third" would take the first place.
  const Case cases[] = {
      {"findChild", [](SceneObject* o) { EXPECT_NE(o->findChild("second"), nullptr); }},
      {"find", [](SceneObject* o) { EXPECT_NE(o->find("second/inner"), nullptr); }},
      {"childCount", [](SceneObject* o) { EXPECT_EQ(o->childCount(), 2); }},
      {"a child added", [](SceneObject* o) { Scene::Current().CreateObject("third", o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    journal.clear();
    SceneObject* copy = scene().Instantiate(tmpl, nullptr);
    // Copied while the children of copy are themselves still pending, so the second copy must be
    // able to make its own later without those of the first.
    SceneObject* copyOfCopy = scene().Instantiate(copy, nullptr);
    driver.Frame();
    EXPECT_TRUE(copy->childrenPending());
    EXPECT_TRUE(copy->children().empty()) << "nothing made before it is asked for";
    EXPECT_EQ(journal, std::vector<std::string>{}) << "no child component started";
    c.ask(copy);
    EXPECT_FALSE(copy->childrenPending());
    // Two children from the template, or three in the case that adds "third".
    ASSERT_GE(copy->children().size(), 2u);
    EXPECT_EQ(copy->children()[0]->name(), "first");  // in the template's order, before any added
    // One call for the whole set of children. In the adding case the count is still 2, so the call
    // comes before "third" is attached.
    EXPECT_EQ(journal, std::vector<std::string>{"made 2"});
    driver.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"made 2", "first.Start", "first.Update"}));
    EXPECT_TRUE(copyOfCopy->childrenPending()) << "a copy made before keeps its own";
    EXPECT_NE(copyOfCopy->findChild("first"), copy->findChild("first"));
    // Both copies must go before the next case, whose frames would otherwise also step the
    // Recorder of this copy and spoil the journal.
    scene().DestroyImmediate(copy);
    scene().DestroyImmediate(copyOfCopy);
  }
}

TEST_F(SceneTest, HiddenParentStartsWhenFirstShownAndIsNeitherSteppedNorFound) {
  SceneObject* slot = scene().CreateObject("slot2");
  slot->setActive(false);
  // The child's own active flag is never touched; it is hidden only through its parent. Start has
  // to depend on the whole chain of parents.
  auto* child = scene().CreateObject("child", slot)->addComponent<Recorder>();
  child->tag = "c";
  driver.Frames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child->started());
  EXPECT_EQ(scene().FindComponent<Recorder>(), nullptr);
  EXPECT_TRUE(scene().FindComponents<Recorder>().empty());
  EXPECT_EQ(scene().FindObject("child"), nullptr);

  slot->setActive(true);
  // Searches see the child as soon as its parent is shown, without waiting for a frame or for its
  // Start.
  EXPECT_EQ(scene().FindComponent<Recorder>(), child);
  driver.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"c.Start", "c.Update"}));

  // Hidden again: no steps, and no second Start when shown once more.
  slot->setActive(false);
  driver.Frame();
  slot->setActive(true);
  driver.Frame();
  // Compared with the previous list there is one more Update, from the frame after the second
  // showing. The hidden frame added nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"c.Start", "c.Update", "c.Update"}));
}

// Shows an object from its Start, as the flow controller shows the start
// screen's button.
struct Revealer : ComponentOf<Revealer> {
  // Must be set before the first frame, since Start uses it without a null check.
  SceneObject* reveal = nullptr;
  void Start() override {
    journal.push_back("revealer.Start");
    reveal->setActive(true);
  }
};

// Shows or hides another object in its Update.
struct Toggler : ComponentOf<Toggler> {
  SceneObject* target = nullptr;
  // Flips the target's own flag, whatever its parents show. When the target is an ancestor of the
  // toggler, the first flip also stops the toggler, so it cannot flip back.
  void Update(float) override { target->setActive(!target->activeSelf()); }
};

TEST_F(SceneTest, AnUpdateThatHidesAParentStopsItsChildrenInTheSameFrame) {
  SceneObject* holder = scene().CreateObject("holder");
  SceneObject* first = scene().CreateObject("first", holder);
  first->addComponent<Recorder>()->tag = "first";
  // Created between first and second, so its Update falls between theirs and splits the frame into
  // a part before the hiding and a part after it.
  scene().CreateObject("toggler", holder)->addComponent<Toggler>()->target = holder;
  SceneObject* second = scene().CreateObject("second", holder);
  second->addComponent<Recorder>()->tag = "second";
  driver.Frame();  // first steps, the toggler hides its own holder, second does not step
  // second.Start is there because the starts are done before any Update, while the holder was
  // still shown.
  EXPECT_EQ(journal, (std::vector<std::string>{"first.Start", "second.Start", "first.Update"}));
  journal.clear();
  driver.Frame();
  EXPECT_TRUE(journal.empty()) << "nothing under a hidden holder steps";
}

TEST_F(SceneTest, ObjectShownByAStartStartsInThatSameFrame) {
  SceneObject* button = scene().CreateObject("playBtn");
  button->setActive(false);
  button->addComponent<Recorder>()->tag = "button";  // made first, so passed over as hidden
  scene().CreateObject("GameManage")->addComponent<Revealer>()->reveal = button;
  driver.Frame();
  // The button starts and steps in the frame that shows it, so the start pass must pick up
  // components that become visible while it runs.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"revealer.Start", "button.Start", "button.Update"}));
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsBeforeTheNextFrame) {
  scene().CreateObject("S")->addComponent<Spawner>();
  driver.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"spawner.Update"}));
  driver.Frame();
  // The frame that adds the component gives it neither call. In the next one late.Start comes
  // ahead of spawner.Update, as starts precede the updates of the whole scene.
  EXPECT_EQ(journal, (std::vector<std::string>{"spawner.Update", "late.Start", "spawner.Update",
                                               "late.Update"}));
}

TEST_F(SceneTest, DestroyAtEndOfFrameKeepsObjectUntilThenAndTakesChildren) {
  SceneObject* parent = scene().CreateObject("P");
  SceneObject* child = scene().CreateObject("C", parent);
  parent->addComponent<Recorder>();
  // The references can still be asked after the objects are gone; the raw pointers must not be
  // used once the destroying frame has ended.
  ObjectRef refParent(parent), refChild(child);
  driver.Frame();

  scene().Destroy(parent);
  EXPECT_TRUE(parent->isMarkedForDestroy());
  // Marking the parent marks its subtree at once, not only when the frame removes it.
  EXPECT_TRUE(child->isMarkedForDestroy());
  EXPECT_TRUE(refParent) << "still there until the end of the frame";
  // A marked object is still found by searches until the frame ends, unlike one removed with
  // DestroyImmediate.
  EXPECT_EQ(scene().FindObject("C"), child);
  driver.Frame();
  EXPECT_FALSE(refParent);
  EXPECT_FALSE(refChild);
  EXPECT_TRUE(scene().roots().empty());
  EXPECT_EQ(scene().FindComponent<Recorder>(), nullptr);
}

TEST_F(SceneTest, DestroyImmediateLeavesSearchesAtOnceButMemoryStaysForTheFrame) {
  SceneObject* parent = scene().CreateObject("P");
  SceneObject* child = scene().CreateObject("C", parent);
  auto* rec = child->addComponent<Recorder>();
  driver.Frame();
  journal.clear();

  scene().DestroyImmediate(child);
  EXPECT_EQ(parent->childCount(), 0);
  EXPECT_EQ(scene().FindObject("C"), nullptr);
  EXPECT_EQ(scene().FindComponent<Recorder>(), nullptr);
  // A reference made from an object that is already destroyed is empty from the start.
  EXPECT_FALSE(ObjectRef(child));
  // The raw pointers held by the running code still read.
  EXPECT_TRUE(child->isDestroyed());
  EXPECT_TRUE(rec->removed());
  EXPECT_EQ(child->name(), "C");
  // child and rec are read only before this frame. Their memory is kept for code that is still
  // running, not for later frames.
  driver.Frame();
  EXPECT_TRUE(journal.empty());
}

TEST_F(SceneTest, ManyMarkedSiblingsGoTogetherAndTheOthersKeepTheirOrder) {
  SceneObject* holder = scene().CreateObject("holder");
  std::vector<ObjectRef> kids;
  // The reference vector lets the test ask about k1 after it is gone, where a raw pointer would
  // dangle.
  for (int i = 0; i < 6; ++i) kids.emplace_back(scene().CreateObject("k" + std::to_string(i), holder));
  SceneObject* inner = scene().CreateObject("inner", kids[5].get());
  ObjectRef innerChild = scene().CreateObject("innerChild", inner);
  SceneObject* other = scene().CreateObject("other");
  ObjectRef otherChild = scene().CreateObject("otherChild", other);
  // A child marked before its parent, siblings out of order, and a parent
  // together with its child.
  scene().Destroy(innerChild.get());
  scene().Destroy(kids[4].get());
  scene().Destroy(kids[1].get());
  scene().Destroy(inner);
  scene().Destroy(kids[3].get());
  scene().Destroy(otherChild.get());
  scene().Destroy(other);
  driver.Frame();
  std::vector<std::string> left;
  for (const auto& ch : holder->children()) left.push_back(ch->name());
  // k1, k3 and k4 were marked in the order 4, 1, 3. The survivors keep their relative order, and
  // k5 stays although its child inner goes.
  EXPECT_EQ(left, (std::vector<std::string>{"k0", "k2", "k5"}));
  EXPECT_FALSE(kids[1]);
  EXPECT_FALSE(innerChild);
  EXPECT_FALSE(otherChild);
  EXPECT_TRUE(kids[5]->children().empty());
  EXPECT_EQ(scene().FindObject("other"), nullptr);
}

TEST_F(SceneTest, DelayedDestroyWaitsForFrameTime) {
  SceneObject* o = scene().CreateObject("O");
  ObjectRef ref(o);
  scene().Destroy(o, 0.1f);
  // Five frames of 1/60 s make about 0.083 s, still short of the 0.1 s delay.
  driver.Frames(5);
  EXPECT_TRUE(ref);
  driver.Frame();  // six frames of 1/60 s make 0.1 s
  EXPECT_FALSE(ref);
}

TEST_F(SceneTest, FrameTimeIsCutToAThirdOfASecond) {
  struct Clock : ComponentOf<Clock> {
    std::vector<float> seen;
    void Update(float dt) override { seen.push_back(dt); }
  };
  Clock* clock = scene().CreateObject("clock")->addComponent<Clock>();
  SceneObject* doomed = scene().CreateObject("doomed");
  ObjectRef ref(doomed);
  // The delay lies between the time as counted and the time as passed in: the steps below count
  // 1/3 + 0.25 + 0, about 0.58 s, though 2.25 s are given.
  scene().Destroy(doomed, 0.6f);
  // A stall of two seconds counts as a third of a second; a frame time that
  // is not a positive number counts as none.
  for (float dt : {2.0f, 0.25f, -1.0f}) scene().Step(dt);
  EXPECT_EQ(clock->seen, (std::vector<float>{Time::kMaxFrameTime, 0.25f, 0.0f}));
  EXPECT_NEAR(Time::time(), 1.0 / 3.0 + 0.25, 1e-6);
  EXPECT_TRUE(ref) << "0.58 s of frame time have passed, not 2.25";
  // Another third of a second brings the counted time to about 0.92 s, past the delay of 0.6 s.
  scene().Step(2.0f);
  EXPECT_FALSE(ref);
}

// Everything that moves with frame time, in one scene: a per-frame step, a
// timed sequence, a tween, a delayed destruction and a contact that begins
// when a mover reaches a wall.
struct PauseWorld : ComponentOf<PauseWorld> {
  int updates = 0;
  int sequenceSteps = 0;
  // Held as a reference and tested before use, so Update does nothing to a mover that is unset or
  // destroyed.
  ObjectRef mover;
  void Start() override { StartSequence(Tick()); }
  void Update(float) override {
    ++updates;
    if (mover) mover->translateWorld({0.1f, 0, 0});
  }
  // The loop has no end of its own; it advances once per wait. At 1/60 s a frame, 0.05 s takes
  // three frames, so 7 frames give 2 steps and 37 give 12.
  Sequence Tick() {
    for (;;) {
      co_await WaitSeconds(0.05f);
      ++sequenceSteps;
    }
  }
};
// Keeps every frame time it is given, so the test can count the steps made during the pause and
// see that they carry a time of zero.
struct PausedSwitch : ComponentOf<PausedSwitch> {
  std::vector<float> seen;
  void Update(float dt) override { seen.push_back(dt); }
};
struct Bumper : ComponentOf<Bumper> {
  int hits = 0;
  void OnTriggerEnter(SceneObject*) override { ++hits; }
};

TEST_F(SceneTest, APausedSceneLetsNothingMoveButTheInterface) {
  SceneObject* mover = scene().CreateObject("mover");
  mover->addShape()->size = {0.5f, 0.5f, 0.5f};
  Bumper* bumper = mover->addComponent<Bumper>();
  SceneObject* wall = scene().CreateObject("wall");
  // Both boxes reach 0.25 from their centres, so they overlap while the mover's x is between 1.5
  // and 2.5. At 0.1 a frame it stands at 0.7 when the pause begins and at 3.7 in the end, having
  // passed through the wall once.
  wall->setLocalPosition({2, 0, 0});
  wall->addShape()->size = {0.5f, 0.5f, 0.5f};
  PauseWorld* world = scene().CreateObject("world")->addComponent<PauseWorld>();
  world->mover = mover;
  SceneObject* popped = scene().CreateObject("popped");
  // A tween of one second is still under way after seven frames, so there is movement for the
  // pause to hold back.
  Tween::ScaleLocal(popped, {2, 2, 2}, 1.0f, Ease::Linear);
  SceneObject* doomed = scene().CreateObject("doomed");
  ObjectRef doomedRef(doomed);
  // Half a second is 30 frames. Seven pass before the pause and 30 after it, so the object goes
  // only in the second run, unless the 120 paused frames were counted too.
  scene().Destroy(doomed, 0.5f);
  PausedSwitch* ui = scene().CreateObject("switch")->addComponent<PausedSwitch>();
  // This flag alone sets the component apart from PauseWorld, whose updates stop.
  ui->runWhilePaused = true;
  // A button of the pause menu.
  SceneObject* canvas = scene().CreateObject("canvas");
  canvas->addUi()->size = {540, 960};
  // The canvas covers the whole 540 by 960 area. It must let the pointer through, so that the tap
  // in the middle reaches the button.
  canvas->ui()->catchesPointer = false;
  SceneObject* button = scene().CreateObject("resume", canvas);
  button->addUi()->size = {100, 100};
  int clicks = 0;
  button->ui()->onClick = [&clicks] { ++clicks; };

  driver.Frames(7);
  ASSERT_EQ(world->updates, 7);
  ASSERT_EQ(world->sequenceSteps, 2);
  const double time = Time::time();
  const long frames = Time::frameCount();
  const Vec3 at = mover->position();
  const Vec3 scale = popped->localScale();

  scene().SetPaused(true);
  EXPECT_TRUE(scene().paused());
  driver.Frames(120);  // two seconds of real frames
  EXPECT_EQ(world->updates, 7);
  EXPECT_EQ(world->sequenceSteps, 2) << "a timed sequence waits while paused";
  EXPECT_EQ(mover->position(), at);
  EXPECT_EQ(popped->localScale(), scale) << "a tween waits while paused";
  EXPECT_TRUE(doomedRef) << "a delayed destruction waits while paused";
  EXPECT_EQ(bumper->hits, 0);
  EXPECT_EQ(Time::time(), time);
  EXPECT_EQ(Time::frameCount(), frames);
  // 7 frames before the pause and 120 during it.
  EXPECT_EQ(ui->seen.size(), 127u) << "the interface part keeps its steps";
  EXPECT_EQ(ui->seen.back(), 0.0f);
  driver.Tap({270, 480});
  driver.Frames(2);
  EXPECT_EQ(clicks, 1) << "buttons work while paused";

  scene().SetPaused(false);
  driver.Frames(30);
  // 7 + 30: the paused frames, including those around the tap, are not made up for afterwards.
  EXPECT_EQ(world->updates, 37);
  EXPECT_EQ(world->sequenceSteps, 12);
  EXPECT_GT(popped->localScale().x, scale.x);
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(bumper->hits, 1) << "the contact comes once the mover runs again";
}

// A component whose fields point into its own template.
struct Holder : ComponentOf<Holder> {
  int count = 3;
  std::vector<int> path{1, 2};
  ObjectRef text;      // a child of the template
  ObjectRef outsider;  // an object outside the template
  // Copying the fields leaves both references at their old targets. The map turns one into the
  // copied tree into its counterpart and gives back one from outside unchanged; without this, text
  // would still name the template's child.
  void onCopied(const CopyMap& map) override {
    text = map.remap(text);
    outsider = map.remap(outsider);
  }
};

TEST_F(SceneTest, InstantiateMakesDeepIndependentCopiesAndRemapsReferences) {
  SceneObject* tmpl = Resources::NewTemplate("Prefabs/Thing", "Thing");
  tmpl->setTag("Our");
  SceneObject* text = Resources::NewTemplateChild(tmpl, "Text");
  text->addLabel()->text = "7";
  text->setLocalPosition({0, 1, 0});
  tmpl->addShape()->size = {2, 2, 2};
  Material red;
  red.color = {1, 0, 0, 1};
  tmpl->addRenderer()->materials.push_back(red);
  SceneObject* outside = scene().CreateObject("Outside");
  auto* h = tmpl->addComponent<Holder>();
  h->text = text;
  h->outsider = outside;

  SceneObject* parent = scene().CreateObject("Grounds");
  SceneObject* copy = scene().Instantiate(tmpl, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Thing(Clone)");
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->tag(), "Our");
  SceneObject* copyText = copy->findChild("Text");
  ASSERT_NE(copyText, nullptr);
  ASSERT_NE(copyText, text);
  auto* ch = copy->getComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->object(), copy);
  // The started state is not copied, so a copy gets a Start of its own.
  EXPECT_FALSE(ch->started());
  EXPECT_EQ(ch->text.get(), copyText) << "reference into the template points at the copy";
  EXPECT_EQ(ch->outsider.get(), outside) << "reference outside the template is kept";

  // Changing the copy leaves the template alone.
  copyText->label()->text = "3";
  copyText->setLocalPosition({5, 5, 5});
  // From here the fields that hold data of their own are changed one after another: label,
  // position, material list, number and vector. A copy that shared any of them would show in the
  // checks on the template below.
  copy->renderer()->materials[0].color = {0, 0, 1, 1};
  ch->count = 9;
  ch->path.push_back(3);
  EXPECT_EQ(text->label()->text, "7");
  EXPECT_EQ(text->localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(tmpl->renderer()->materials[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(h->count, 3);
  EXPECT_EQ(h->path, (std::vector<int>{1, 2}));

  // The copy lives in the scene, the template does not.
  driver.Frame();
  EXPECT_TRUE(ch->started());
  EXPECT_FALSE(h->started());
  EXPECT_EQ(scene().FindComponents<Holder>(), (std::vector<Holder*>{ch}));
  // The template has a shape too. Only the copy's is counted, so templates stay out of contacts as
  // they stay out of starts and searches.
  EXPECT_EQ(Physics::LastContactShapeCount(), 1);
}

// Copies of trees of every size around the length of the copy's plain list
// (16 objects): each copied reference points at its own copy's object, the
// references out of the template are kept, and every copied component is
// told of the map once.
TEST_F(SceneTest, CopiesOfLargeTreesRemapEveryReference) {
  for (const int leaves : {1, 14, 15, 16, 40}) {
    SCOPED_TRACE("leaves: " + std::to_string(leaves));
    SceneObject* outside = scene().CreateObject("Outside");
    // The leaf count in the path gives each round a template of its own.
    SceneObject* tmpl = Resources::NewTemplate("Prefabs/Tree" + std::to_string(leaves), "Tree");
    std::vector<SceneObject*> leafOf;
    for (int i = 0; i < leaves; ++i) {
      SceneObject* branch = Resources::NewTemplateChild(tmpl, "b" + std::to_string(i));
      leafOf.push_back(Resources::NewTemplateChild(branch, "leaf"));
    }
    // Each branch holds the next branch's leaf (the last one the first's).
    for (int i = 0; i < leaves; ++i) {
      auto* h = tmpl->child(i)->addComponent<Holder>();
      // The reference crosses into another branch, so the map must cover the whole tree before it
      // is applied: branch 0 names a leaf copied after it. With a single leaf the index wraps to 0
      // and the branch names its own leaf.
      h->text = leafOf[size_t((i + 1) % leaves)];
      h->outsider = outside;
    }
    SceneObject* copy = scene().Instantiate(tmpl, nullptr);
    ASSERT_EQ(copy->childCount(), leaves);
    for (int i = 0; i < leaves; ++i) {
      const Holder* h = copy->child(i)->getComponent<Holder>();
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->text.get(), copy->child((i + 1) % leaves)->findChild("leaf")) << "branch " << i;
      EXPECT_EQ(h->outsider.get(), outside);
    }
  }
}

// A reference reads empty once its object is gone, whatever objects are
// made after it; the flags of gone objects are handed to new ones.
TEST_F(SceneTest, ReferencesOfGoneObjectsStayEmptyWhileNewOnesAreMade) {
  std::vector<ObjectRef> refs;
  // Raw pointers for comparison only. Entries of destroyed objects stay in the list but are never
  // compared or followed again.
  std::vector<SceneObject*> objects;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) {
      objects.push_back(scene().CreateObject("o"));
      refs.emplace_back(objects.back());
    }
    // Every other object goes; half of their references are dropped too,
    // which gives their flags back.
    for (size_t i = size_t(round) * 50; i < refs.size(); i += 2) {
      scene().DestroyImmediate(objects[i]);
      if (i % 4 == 0) refs[i] = nullptr;
    }
    // Goes over the references of earlier rounds as well. One kept from round 0 would read as
    // filled again if its flag were handed to an object of round 1 while still in use.
    for (size_t i = 0; i < refs.size(); ++i) {
      const bool gone = i % 2 == 0;
      EXPECT_EQ(refs[i].get(), gone ? nullptr : objects[i]) << "round " << round << ", object " << i;
    }
  }
}

// The first shown object in hierarchy order: an object, then its subtree,
// then its next sibling; a hidden object hides its subtree.
TEST_F(SceneTest, FindsTheFirstShownObjectInHierarchyOrder) {
  SceneObject* first = scene().CreateObject("first");
  SceneObject* deep = scene().CreateObject("X", scene().CreateObject("middle", first));
  SceneObject* second = scene().CreateObject("X");
  deep->addCamera();
  second->addCamera();
  // deep lies two levels down and still comes before the root object second, so the search
  // finishes a subtree before it moves on to the next root.
  EXPECT_EQ(scene().FindObject("X"), deep);
  EXPECT_EQ(scene().MainCamera(), deep);
  first->setActive(false);
  EXPECT_EQ(scene().FindObject("X"), second);
  EXPECT_EQ(scene().MainCamera(), second);
}

TEST_F(SceneTest, UnknownResourceGivesNullAndOneLogLine) {
  EXPECT_EQ(Resources::Template("Prefabs/Nothing"), nullptr);
  EXPECT_EQ(Resources::LoadMaterial("Material/Nothing"), nullptr);
  // One line for each of the two failed lookups. This must stop the test on a mismatch, because
  // the lines after it index into the list.
  ASSERT_EQ(Log::Captured().size(), 2u);
  EXPECT_EQ(Log::Captured()[0].level, LogLevel::Error);
  EXPECT_NE(Log::Captured()[0].text.find("Prefabs/Nothing"), std::string::npos);
  // A missing template can be passed straight on: a null source gives a null copy. This comes
  // after the count, so whether it logs is left open here.
  EXPECT_EQ(scene().Instantiate(nullptr, nullptr), nullptr);
}

TEST_F(SceneTest, WorldTransformsFollowParents) {
  SceneObject* parent = scene().CreateObject("P");
  parent->setLocalPosition({10, 0, 0});
  parent->setLocalEulerAngles({0, 90, 0});
  parent->setLocalScale({2, 2, 2});
  SceneObject* child = scene().CreateObject("C", parent);
  child->setLocalPosition({0, 0, 1});  // +z turned by 90 about y is +x
  auto near = [](Vec3 a, Vec3 b) { return Vec3::Distance(a, b) < 1e-4f; };
  // The child's (0, 0, 1) is scaled by 2 to (0, 0, 2), turned to (2, 0, 0) and moved by the
  // parent's 10 to (12, 0, 0).
  EXPECT_TRUE(near(child->position(), {12, 0, 0}));
  parent->setLocalPosition({0, 0, 0});
  EXPECT_TRUE(near(child->position(), {2, 0, 0})) << "a parent move reaches the cached child";
  child->setPosition({0, 4, 0});
  // setPosition takes a world position and works back through the parent: 4 divided by the scale
  // of 2 is 2, and a turn about y leaves y alone.
  EXPECT_TRUE(near(child->localPosition(), {0, 2, 0}));
  child->translate({0, 0, 1});  // own forward is world +x; scale not applied
  // A move by 1 adds 1 to the world x, not 2, although the parent's scale is 2.
  EXPECT_TRUE(near(child->position(), {1, 4, 0}));
  EXPECT_TRUE(near(child->lossyScale(), {2, 2, 2}));
  EXPECT_EQ(parent->find("C"), child);
  // C is found but has no child D; a path that breaks off gives null, not the last object reached.
  EXPECT_EQ(parent->find("C/D"), nullptr);
}
}  // namespace

TEST_F(SceneTest, FindTemplateFindsOnlyTemplatesAndLogsNothing) {
  SceneObject* tmpl = Resources::NewTemplate("Prefabs/Found", "Found");
  Resources::AddMaterial("Material/NotATemplate", Material{});
  // Cleared after the setup, so the final check covers only lines written by the lookups.
  Log::ClearCaptured();
  EXPECT_EQ(Resources::FindTemplate("Prefabs/Found"), tmpl);
  EXPECT_EQ(Resources::FindTemplate(std::string("Prefabs/Found")), tmpl);
  EXPECT_EQ(Resources::FindTemplate("Prefabs/Missing"), nullptr);
  // The path exists but holds a material, so it must count as missing here and not be handed back
  // as an object.
  EXPECT_EQ(Resources::FindTemplate("Material/NotATemplate"), nullptr);
  EXPECT_TRUE(Log::Captured().empty());
}
