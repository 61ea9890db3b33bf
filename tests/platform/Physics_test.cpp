// Trigger contacts, ray tests and the orthographic camera conversions.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"
#include "platform/SceneInternal.h"

namespace {
std::vector<std::string> contacts;

struct Toucher : ComponentOf<Toucher> {
  bool destroyOtherOnEnter = false;
  void OnTriggerEnter(SceneObject* other) override {
    contacts.push_back(object()->name() + ">" + other->name());
    if (destroyOtherOnEnter) Scene::Current().Destroy(other);
  }
  void OnTriggerExit(SceneObject* other) override {
    contacts.push_back(object()->name() + "<" + other->name());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Scene::Reset();
    contacts.clear();
  }
  SceneObject* Box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}) {
    SceneObject* o = Scene::Current().CreateObject(name);
    o->setLocalPosition(at);
    o->addShape()->size = size;
    o->addComponent<Toucher>();
    return o;
  }
  SceneObject* Ball(const std::string& name, Vec3 at, float radius) {
    SceneObject* o = Box(name, at);
    o->addShape()->kind = TriggerShape::Kind::Sphere;
    o->addShape()->radius = radius;
    return o;
  }
  HeadlessDriver driver;
};

TEST_F(PhysicsTest, BeginFiresOncePerOverlapForBothSidesInIdOrder) {
  SceneObject* c = Box("c", {0.5f, 0, 0});
  SceneObject* a = Box("a", {0, 0, 0});
  Ball("b", {0, 0.9f, 0}, 0.5f);  // touches a (box top at 0.5) and c
  Box("far", {10, 0, 0});
  driver.Frame();
  // Pairs by creation number: (c, a), (c, b), (a, b).
  EXPECT_EQ(contacts, (std::vector<std::string>{"c>a", "a>c", "c>b", "b>c", "a>b", "b>a"}));
  contacts.clear();
  driver.Frames(3);
  EXPECT_TRUE(contacts.empty()) << "an overlap that lasts is reported once";

  a->setPosition({0, -5, 0});
  driver.Frame();
  EXPECT_EQ(contacts, (std::vector<std::string>{"c<a", "a<c", "a<b", "b<a"}));
  contacts.clear();
  a->setPosition({0, 0, 0});
  driver.Frame();
  EXPECT_EQ(contacts, (std::vector<std::string>{"c>a", "a>c", "a>b", "b>a"}));

  // Hidden objects take no part; their pairs end without a call.
  contacts.clear();
  c->setActive(false);
  driver.Frame();
  EXPECT_TRUE(contacts.empty());
  c->setActive(true);
  driver.Frame();
  EXPECT_EQ(contacts, (std::vector<std::string>{"c>a", "a>c", "c>b", "b>c"}));
}

// Copies a toucher onto its own position in its first Update, as a building
// sends a soldier.
struct Sender : ComponentOf<Sender> {
  SceneObject* tmpl = nullptr;
  bool sent = false;
  void Update(float) override {
    if (sent) return;
    sent = true;
    SceneObject* s = Instantiate(tmpl, nullptr);
    s->setPosition(object()->position());
  }
};

struct StartProbe : ComponentOf<StartProbe> {
  void Start() override { contacts.push_back(object()->name() + " starts"); }
};

TEST_F(PhysicsTest, ObjectMadeDuringAFrameMeetsOthersAfterItStarts) {
  SceneObject* tmpl = Resources::NewTemplate("Prefabs/Soldier", "Soldier");
  tmpl->addShape();
  tmpl->addComponent<StartProbe>();
  tmpl->addComponent<Toucher>();
  SceneObject* home = Box("home", {0, 0, 0});
  home->addComponent<Sender>()->tmpl = tmpl;
  driver.Frame();
  EXPECT_TRUE(contacts.empty()) << "the template takes no part, the copy not yet";
  driver.Frame();
  EXPECT_EQ(contacts, (std::vector<std::string>{"Soldier(Clone) starts", "home>Soldier(Clone)",
                                                "Soldier(Clone)>home"}));
}

TEST_F(PhysicsTest, DestroyedObjectLeavesItsPairsWithoutExitAndNewcomersBegin) {
  SceneObject* a = Box("a", {0, 0, 0});
  SceneObject* b = Box("b", {0.2f, 0, 0});
  driver.Frame();
  ASSERT_EQ(Physics::LastContactPairCount(), 1);
  contacts.clear();
  Scene::Current().Destroy(b);
  driver.Frame();  // b goes at the end of this frame, silently
  EXPECT_TRUE(contacts.empty());
  EXPECT_EQ(Physics::LastContactPairCount(), 0);
  for (int i = 0; i < 3; ++i)
    Box("c" + std::to_string(i), {0.1f * i, 0, 0});  // may reuse b's memory
  driver.Frames(2);
  EXPECT_EQ(contacts,
            (std::vector<std::string>{"a>c0", "c0>a", "a>c1", "c1>a", "a>c2", "c2>a", "c0>c1",
                                      "c1>c0", "c0>c2", "c2>c0", "c1>c2", "c2>c1"}));
  Scene::Current().DestroyImmediate(a);
  driver.Frame();
  EXPECT_EQ(Physics::LastContactPairCount(), 3);
}

// Shapes that stand still are kept from step to step; a change made through
// an ancestor or to the shape itself must still begin and end contacts.
TEST_F(PhysicsTest, ShapesAtRestFollowTheirAncestorsAndTheirShape) {
  struct Case {
    const char* what;
    std::function<void(SceneObject* holder, SceneObject* near)> change;
  };
  const Case cases[] = {
      {"holder moved", [](SceneObject* h, SceneObject*) { h->setLocalPosition({1.5f, 0, 0}); }},
      {"holder scaled", [](SceneObject* h, SceneObject*) { h->setLocalScale({4, 1, 1}); }},
      {"shape widened", [](SceneObject*, SceneObject* n) { n->addShape()->size = {4, 1, 1}; }},
      {"moved under another parent", [](SceneObject*, SceneObject* n) {
         SceneObject* away = Scene::Current().CreateObject("away");
         away->setLocalPosition({1.5f, 0, 0});
         n->setParent(away);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene::Reset();
    contacts.clear();
    Box("other", {2, 0, 0});
    SceneObject* top = Scene::Current().CreateObject("top");
    SceneObject* holder = Scene::Current().CreateObject("holder", top);
    SceneObject* near = Box("near", {0, 0, 0});
    near->setParent(holder);
    driver.Frames(3);
    ASSERT_TRUE(contacts.empty()) << "one unit apart, they do not touch";
    c.change(holder, near);
    driver.Frame();
    EXPECT_EQ(contacts, (std::vector<std::string>{"other>near", "near>other"}));
    contacts.clear();
    driver.Frames(2);
    EXPECT_TRUE(contacts.empty());
    // Hidden high up, the pair ends without a call; shown again, it begins.
    SceneObject* root = near;
    while (root->parent()) root = root->parent();
    root->setActive(false);
    driver.Frame();
    EXPECT_TRUE(contacts.empty());
    EXPECT_EQ(Physics::LastContactPairCount(), 0);
    root->setActive(true);
    driver.Frame();
    EXPECT_EQ(contacts, (std::vector<std::string>{"other>near", "near>other"}));
  }
}

TEST_F(PhysicsTest, ShapesFollowScaleAndSphereBoxCorners) {
  struct Case {
    const char* name;
    Vec3 ballAt;
    float radius;
    bool touches;
  };
  // The box is 1x1x1 scaled by 2 at the origin: it spans -1..1.
  const Case cases[] = {
      {"inside reach of a face", {1.4f, 0, 0}, 0.5f, true},
      {"beyond a face", {1.6f, 0, 0}, 0.5f, false},
      {"near a corner", {1.3f, 1.3f, 0}, 0.5f, true},
      {"off a corner", {1.4f, 1.4f, 0}, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene::Reset();
    contacts.clear();
    SceneObject* box = Box("box", {0, 0, 0});
    box->setLocalScale({2, 2, 2});
    Ball("ball", c.ballAt, c.radius);
    driver.Frame();
    EXPECT_EQ(!contacts.empty(), c.touches);
  }
}

TEST_F(PhysicsTest, PairWithObjectDestroyedByEarlierPairIsSkipped) {
  SceneObject* hunter = Box("hunter", {0, 0, 0});
  hunter->getComponent<Toucher>()->destroyOtherOnEnter = true;
  Box("prey", {0.2f, 0, 0});
  Box("late", {0, 0.2f, 0});
  driver.Frame();
  // hunter meets prey first and destroys it; (prey, late) is skipped; hunter
  // also destroys late in its own pair, whose other side still hears of it.
  EXPECT_EQ(contacts,
            (std::vector<std::string>{"hunter>prey", "prey>hunter", "hunter>late", "late>hunter"}));
}

TEST_F(PhysicsTest, WhatAHandlerChangesHoldsForThePairsAfterIt) {
  // hunter meets prey, then prey meets late: a handler of the first pair
  // that takes prey out of play leaves the second without a call.
  // (Destroyed at once, prey's own handlers are gone from its own pair too.)
  struct Case {
    const char* what;
    std::function<void(SceneObject* prey)> act;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> both{"hunter>prey", "prey>hunter"};
  const Case cases[] = {
      {"marked for destruction", [](SceneObject* p) { Scene::Current().Destroy(p); }, both},
      {"destroyed at once", [](SceneObject* p) { Scene::Current().DestroyImmediate(p); },
       {"hunter>prey"}},
      {"hidden", [](SceneObject* p) { p->setActive(false); }, both},
      {"its parent hidden", [](SceneObject* p) { p->parent()->setActive(false); }, both},
  };
  struct Hunter : ComponentOf<Hunter> {
    std::function<void(SceneObject*)> act;
    void OnTriggerEnter(SceneObject* other) override {
      contacts.push_back("hunter>" + other->name());
      act(other);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene::Reset();
    contacts.clear();
    SceneObject* hunter = Scene::Current().CreateObject("hunter");
    hunter->addShape();
    hunter->addComponent<Hunter>()->act = c.act;
    SceneObject* holder = Scene::Current().CreateObject("holder");
    SceneObject* prey = Box("prey", {0.6f, 0, 0});
    prey->setParent(holder);
    Box("late", {1.4f, 0, 0});
    driver.Frame();
    EXPECT_EQ(contacts, c.calls);
  }
}

TEST_F(PhysicsTest, ThousandsOfPairsAreCalledInTheirOrder) {
  // Boxes packed close, made in an order unlike their places: the pairs of
  // one step come from all over the grid and are called by creation number.
  Random::Seed(11);
  std::vector<SceneObject*> objs;
  for (int i = 0; i < 500; ++i)
    objs.push_back(Box(std::to_string(i), {Random::Range(0, 8), 0, Random::Range(0, 8)}));
  driver.Frame();
  std::vector<std::pair<int, int>> order;
  for (size_t k = 0; k < contacts.size(); k += 2) {
    const std::string& c = contacts[k];
    order.emplace_back(std::stoi(c.substr(0, c.find('>'))), std::stoi(c.substr(c.find('>') + 1)));
  }
  ASSERT_GT(order.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());

  // The sort alone, by numbers as far apart as they come.
  struct Spread {
    const char* what;
    long a0, aSpan, b0, bSpan;
    size_t count;
  };
  const Spread spreads[] = {
      {"a few", 3, 40, 5, 40, 30},
      {"close numbers", 1000, 300, 1000, 300, 5000},
      {"one side alone", 7, 0, 0, 1L << 40, 2000},
      {"far apart", 0, 1L << 30, 0, 1L << 25, 3000},
      {"beyond one key", 0, 1L << 50, 0, 1L << 50, 1000},
  };
  for (const Spread& sp : spreads) {
    SCOPED_TRACE(sp.what);
    std::vector<ContactTable::Pair> pairs;
    uint64_t x = 88172645463325252ull;
    auto next = [&x](long span) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      return span ? static_cast<long>(x % static_cast<uint64_t>(span + 1)) : 0;
    };
    for (size_t i = 0; i < sp.count; ++i) {
      const long a = sp.a0 + next(sp.aSpan), b = sp.b0 + next(sp.bSpan);
      pairs.push_back({a, b, reinterpret_cast<SceneObject*>(a), reinterpret_cast<SceneObject*>(b)});
    }
    std::vector<ContactTable::Pair> expected = pairs;
    std::sort(expected.begin(), expected.end(), [](const auto& p, const auto& q) {
      return p.idA < q.idA || (p.idA == q.idA && p.idB < q.idB);
    });
    SceneDetail::SortPairs(pairs);
    ASSERT_EQ(pairs.size(), expected.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
      ASSERT_EQ(pairs[i].idA, expected[i].idA) << i;
      ASSERT_EQ(pairs[i].idB, expected[i].idB) << i;
      ASSERT_EQ(pairs[i].a, expected[i].a) << i;
      ASSERT_EQ(pairs[i].b, expected[i].b) << i;
    }
  }
}

TEST_F(PhysicsTest, AnEndsHandlerHoldsForTheBeginsOfItsStep) {
  // leaver parts from post while runner arrives at goal in the same step:
  // the end's handler hides runner, and the begin is not called.
  struct Hider : ComponentOf<Hider> {
    SceneObject* hide = nullptr;
    void OnTriggerExit(SceneObject* other) override {
      contacts.push_back(object()->name() + "<" + other->name());
      hide->setActive(false);
    }
  };
  SceneObject* leaver = Scene::Current().CreateObject("leaver");
  leaver->addShape();
  SceneObject* runner = Box("runner", {5, 0, 0});
  leaver->addComponent<Hider>()->hide = runner;
  Box("post", {0.5f, 0, 0});
  Box("goal", {5, 0, 3});
  driver.Frame();
  ASSERT_EQ(contacts, (std::vector<std::string>{"post>leaver"})) << "leaver hears ends alone";
  contacts.clear();
  leaver->setPosition({0, 0, -5});
  runner->setPosition({5, 0, 3});
  driver.Frame();
  EXPECT_EQ(contacts, (std::vector<std::string>{"leaver<post", "post<leaver"}));
}

TEST_F(PhysicsTest, ManyMovingShapesMatchBruteForce) {
  // Shapes of mixed sizes spread over a grid of cells; the broad phase must
  // find exactly the pairs a test of every pair finds.
  std::vector<SceneObject*> objs;
  Random::Seed(7);
  for (int i = 0; i < 300; ++i) {
    SceneObject* o = Scene::Current().CreateObject("s" + std::to_string(i));
    o->setLocalPosition({Random::Range(0, 20), Random::Range(0, 2), Random::Range(0, 20)});
    TriggerShape* sh = o->addShape();
    if (i % 3 == 0) {
      sh->kind = TriggerShape::Kind::Sphere;
      sh->radius = Random::Range(0.1f, 0.8f);
    } else {
      sh->size = {Random::Range(0.1f, 1.5f), Random::Range(0.1f, 1.5f), Random::Range(0.1f, 1.5f)};
    }
    if (i == 5) sh->size = {30, 30, 30};  // one shape larger than the grid cells
    o->addComponent<Toucher>();
    objs.push_back(o);
  }
  // Brute force over every pair, with the exact tests written out again.
  auto bruteForce = [&objs] {
    auto world = [](SceneObject* o, Vec3& lo, Vec3& hi, Vec3& c, float& r) {
      const TriggerShape& s = *o->shape();
      c = o->position() + s.center;
      r = s.radius;
      const Vec3 h = s.kind == TriggerShape::Kind::Sphere ? Vec3{r, r, r} : s.size * 0.5f;
      lo = c - h;
      hi = c + h;
    };
    std::set<std::string> pairs;
    for (size_t i = 0; i < objs.size(); ++i)
      for (size_t j = i + 1; j < objs.size(); ++j) {
        Vec3 l1, h1, c1, l2, h2, c2;
        float r1, r2;
        world(objs[i], l1, h1, c1, r1);
        world(objs[j], l2, h2, c2, r2);
        const bool s1 = objs[i]->shape()->kind == TriggerShape::Kind::Sphere;
        const bool s2 = objs[j]->shape()->kind == TriggerShape::Kind::Sphere;
        bool hit;
        if (s1 && s2) {
          hit = Vec3::Distance(c1, c2) < r1 + r2;
        } else if (!s1 && !s2) {
          hit = l1.x < h2.x && l2.x < h1.x && l1.y < h2.y && l2.y < h1.y && l1.z < h2.z &&
                l2.z < h1.z;
        } else {
          const Vec3 c = s1 ? c1 : c2, lo = s1 ? l2 : l1, hi = s1 ? h2 : h1;
          const float r = s1 ? r1 : r2;
          const Vec3 q{std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y),
                       std::clamp(c.z, lo.z, hi.z)};
          hit = Vec3::Distance(q, c) < r;
        }
        if (hit) pairs.insert(objs[i]->name() + ">" + objs[j]->name());
      }
    return pairs;
  };
  std::set<std::string> before;
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    contacts.clear();
    driver.Frame();
    const std::set<std::string> now = bruteForce();
    if (step == 0) {
      EXPECT_GT(now.size(), 50u);
    }
    std::set<std::string> begins, ends;
    for (const std::string& p : now)
      if (!before.count(p)) begins.insert(p);
    for (const std::string& p : before)
      if (!now.count(p)) ends.insert(std::string(p).replace(p.find('>'), 1, "<"));
    // Keep the lower-id side's call of each pair (it comes first).
    std::set<std::string> seenBegins, seenEnds;
    for (size_t k = 0; k < contacts.size(); k += 2)
      (contacts[k].find('>') != std::string::npos ? seenBegins : seenEnds).insert(contacts[k]);
    EXPECT_EQ(seenBegins, begins);
    EXPECT_EQ(seenEnds, ends);
    before = now;
    for (SceneObject* o : objs) o->translateWorld({0.3f, 0, 0.1f});
  }
}

TEST_F(PhysicsTest, RaycastReturnsNearestHitOnLayerWithinDistance) {
  Box("far", {0, 0, 10});
  Box("near", {0, 0, 5});
  Ball("ball", {0, 0, 3}, 0.5f)->setLayer("UI");
  SceneObject* hidden = Box("hidden", {0, 0, 2});
  hidden->setActive(false);
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  SceneObject* hit = Physics::Raycast(ray, 100);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name(), "near");
  EXPECT_EQ(Physics::Raycast(ray, 4.4f), nullptr) << "the near face is at 4.5";
  ASSERT_NE(Physics::Raycast(ray, 100, "UI"), nullptr);
  EXPECT_EQ(Physics::Raycast(ray, 100, "UI")->name(), "ball");
  EXPECT_EQ(Physics::Raycast({{3, 0, 0}, {0, 0, 1}}, 100), nullptr);
  hidden->setActive(true);
  EXPECT_EQ(Physics::Raycast(ray, 100)->name(), "hidden");

  // Shapes at rest in the contact table after some steps, then moved (one
  // through its parent) or resized before the next step: the ray meets them
  // where they are now.
  SceneObject* holder = Scene::Current().CreateObject("holder");
  SceneObject* child = Box("child", {0, 0, 0});
  child->setParent(holder);
  holder->setLocalPosition({20, 0, 0});
  SceneObject* grown = Box("grown", {-20, 0, 0}, {0.2f, 0.2f, 0.2f});
  driver.Frames(3);
  const Ray down{{20, 5, 0}, {0, -1, 0}};
  ASSERT_NE(Physics::Raycast(down, 100), nullptr);
  EXPECT_EQ(Physics::Raycast(down, 100)->name(), "child");
  holder->setLocalPosition({30, 0, 0});
  EXPECT_EQ(Physics::Raycast(down, 100), nullptr);
  EXPECT_EQ(Physics::Raycast({{30, 5, 0}, {0, -1, 0}}, 100), child);
  // At rest again, then hidden through its parent: the ray passes it by.
  driver.Frames(2);
  holder->setActive(false);
  EXPECT_EQ(Physics::Raycast({{30, 5, 0}, {0, -1, 0}}, 100), nullptr);
  holder->setActive(true);
  EXPECT_EQ(Physics::Raycast({{30, 5, 0}, {0, -1, 0}}, 100), child);
  const Ray beside{{-19.5f, 5, 0}, {0, -1, 0}};
  EXPECT_EQ(Physics::Raycast(beside, 100), nullptr);
  grown->addShape()->size = {2, 2, 2};
  EXPECT_EQ(Physics::Raycast(beside, 100), grown);
}

TEST_F(PhysicsTest, CameraRoundTripWithTiltedCamera) {
  SceneObject* cam = Scene::Current().CreateObject("Main Camera");
  cam->addCamera()->orthographicSize = 8;
  cam->setLocalPosition({3, 20, -10});
  cam->setLocalEulerAngles({60, 15, 5});
  const Vec3 points[] = {{0, 0, 0}, {5, 0, -7}, {-2, 3, 4}, {10, -1, -12}};
  for (const Vec3& p : points) {
    const Vec3 s = CameraMath::WorldToScreenPoint(*cam, p);
    const Vec3 back = CameraMath::ScreenToWorldPoint(*cam, s);
    EXPECT_LT(Vec3::Distance(back, p), 1e-3f);
    // The ray through the point's pixel passes through the point.
    const Ray r = CameraMath::ScreenPointToRay(*cam, {s.x, s.y});
    const Vec3 along = r.origin + r.direction * (s.z - cam->camera()->nearClip);
    EXPECT_LT(Vec3::Distance(along, p), 1e-3f);
  }
  // The camera's own axis meets the screen centre; its up axis points up the screen.
  const Vec3 forward = cam->worldRotation() * Vec3{0, 0, 1};
  const Vec3 up = cam->worldRotation() * Vec3{0, 1, 0};
  const Vec3 ahead = cam->position() + forward * 10;
  Vec3 centre = CameraMath::WorldToScreenPoint(*cam, ahead);
  EXPECT_NEAR(centre.x, 270, 1e-2);
  EXPECT_NEAR(centre.y, 480, 1e-2);
  EXPECT_NEAR(centre.z, 10, 1e-3);
  Vec3 top = CameraMath::WorldToScreenPoint(*cam, ahead + up * 8);
  EXPECT_NEAR(top.y, 960, 1e-2) << "orthographicSize is half the view height";

  // The renderer's matrices give the same pixels.
  float view[16], proj[16];
  CameraMath::ViewProjection(*cam, 540.0f / 960.0f, view, proj);
  for (const Vec3& p : points) {
    float v[4], c[4];
    const float in[4] = {p.x, p.y, p.z, 1};
    for (int r = 0; r < 4; ++r)
      v[r] = view[r] * in[0] + view[4 + r] * in[1] + view[8 + r] * in[2] + view[12 + r];
    for (int r = 0; r < 4; ++r)
      c[r] = proj[r] * v[0] + proj[4 + r] * v[1] + proj[8 + r] * v[2] + proj[12 + r] * v[3];
    const Vec3 s = CameraMath::WorldToScreenPoint(*cam, p);
    EXPECT_NEAR((c[0] / c[3] + 1) * 0.5f * 540, s.x, 1e-2);
    EXPECT_NEAR((c[1] / c[3] + 1) * 0.5f * 960, s.y, 1e-2);
  }
}

TEST_F(PhysicsTest, EulerAnglesTurnAxesLeftHanded) {
  auto near = [](Vec3 a, Vec3 b) { return Vec3::Distance(a, b) < 1e-5f; };
  EXPECT_TRUE(near(Mat3::FromEulerDegrees({0, 90, 0}) * Vec3{0, 0, 1}, {1, 0, 0}));
  EXPECT_TRUE(near(Mat3::FromEulerDegrees({90, 0, 0}) * Vec3{0, 0, 1}, {0, -1, 0}));
  EXPECT_TRUE(near(Mat3::FromEulerDegrees({0, 0, 90}) * Vec3{1, 0, 0}, {0, 1, 0}));
  // z first, then x, then y.
  const Vec3 e{30, 40, 50};
  const Mat3 composed = Mat3::FromEulerDegrees({0, e.y, 0}) * Mat3::FromEulerDegrees({e.x, 0, 0}) *
                        Mat3::FromEulerDegrees({0, 0, e.z});
  const Vec3 v{0.3f, -0.7f, 0.2f};
  EXPECT_TRUE(near(Mat3::FromEulerDegrees(e) * v, composed * v));
  const Mat4 m = Mat4::TRS({1, 2, 3}, e, {2, 3, 4});
  EXPECT_TRUE(near(m.inverse().transformPoint(m.transformPoint(v)), v));
}
}  // namespace
