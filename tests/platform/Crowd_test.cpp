// Marching records (Crowd.h): a marcher walks, is seen, is stepped in order
// and meets others exactly as its object would outside the crowd.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"

namespace {
std::vector<std::string> journal;

// Walks at a fixed velocity from where it starts, toward start + v * t. In
// the crowd its record walks; outside, its Update moves its object the same
// way with SceneObject::translate. Heading: x + y of the move.
struct Walker : ComponentOf<Walker> {
  std::string name = "w";
  bool march = true;
  Vec3 start, velocity{0.05f, 0, 0.03f};
  float timer = 0;  // the clock while not in the crowd
  bool took = false;  // got its numbers back from the crowd

  static float Heading(float x, float y) { return x + y; }
  static Vec3 Target(const Walker& w, float timer) { return w.start + w.velocity * (timer * 60); }
  static void Step(Marcher* first, Marcher* last, float dt) {
    for (Marcher* m = first; m != last; ++m) {
      auto* w = static_cast<Walker*>(Crowd::Owner(*m));
      journal.push_back(w->name);
      m->timer += dt;
      const Vec3 d = Crowd::MoveToward(*m, Target(*w, m->timer));
      Crowd::Face(*m, d.x, d.z);
    }
  }
  static void Left(Component& c, const Marcher& m) {
    auto& w = static_cast<Walker&>(c);
    w.timer = m.timer;
    w.took = true;
  }
  static const Crowd::Kind kKind;

  void Start() override {
    start = object()->position();
    if (!march) return;
    MarchRoute route;
    Marcher m;
    m.route = &route;
    Crowd::Join(*this, kKind, m);
  }
  void Update(float dt) override {
    journal.push_back(name);
    timer += dt;
    const Vec3 d = Target(*this, timer) - object()->position();
    if (StandIn* look = object()->standIn()) look->turn = Vec3(0, Heading(d.x, d.z), 0);
    if (d != Vec3(0, 0, 0)) object()->translate(d);
  }
};
const Crowd::Kind Walker::kKind{&Walker::Step, &Walker::Left, &Walker::Heading};

struct Probe : ComponentOf<Probe> {
  std::string name = "p";
  void Update(float) override { journal.push_back(name); }
};

template <class T>
struct TouchLog : ComponentOf<T> {
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(SceneObject* other) override {
    if (log) log->push_back(this->object()->name() + ">" + other->name());
  }
  void OnTriggerExit(SceneObject* other) override {
    if (log) log->push_back(this->object()->name() + "<" + other->name());
  }
};
struct Toucher : TouchLog<Toucher> {};
// Leaves its kin unheard: two objects of one tag with it make no pair.
struct KinToucher : TouchLog<KinToucher> {
  static constexpr bool kKinUnheard = true;
};

class CrowdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Scene::Reset();
    journal.clear();
  }
  SceneObject* MakeWalker(const std::string& name, SceneObject* parent, bool march, Vec3 at = {}) {
    SceneObject* o = Scene::Current().CreateObject(name, parent);
    o->setLocalPosition(at);
    o->addStandIn();
    Walker* w = o->addComponent<Walker>();
    w->name = name;
    w->march = march;
    return o;
  }
  HeadlessDriver driver;
};

void ExpectSame(const SceneObject& a, const SceneObject& b, const std::string& when) {
  // Bit for bit: EXPECT_EQ on floats.
  EXPECT_EQ(a.localPosition().x, b.localPosition().x) << when;
  EXPECT_EQ(a.localPosition().y, b.localPosition().y) << when;
  EXPECT_EQ(a.localPosition().z, b.localPosition().z) << when;
  EXPECT_EQ(a.position().x, b.position().x) << when;
  EXPECT_EQ(a.position().z, b.position().z) << when;
  EXPECT_EQ(a.standIn()->turn, b.standIn()->turn) << when;
}

TEST_F(CrowdTest, MarchersWalkAsTheirObjectsWouldBitForBit) {
  struct Case {
    const char* what;
    Vec3 at, turn, scale;
    bool moves;  // the parent moves on between frames
  };
  const Case cases[] = {
      {"at the root", {}, {}, {1, 1, 1}, false},
      {"under a placed parent", {3.25f, 0.7f, -8.5f}, {}, {1, 1, 1}, false},
      {"under a turned, unevenly scaled parent", {1, 0, 2}, {0, 33, 0}, {1.5f, 0.1f, 0.75f}, false},
      {"under a parent that moves", {-2, 0, 5}, {0, 90, 0}, {1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene::Reset();
    auto parentFor = [&c](const char* name) -> SceneObject* {
      if (std::string(c.what) == "at the root") return nullptr;
      SceneObject* p = Scene::Current().CreateObject(name);
      p->setLocalPosition(c.at);
      p->setLocalEulerAngles(c.turn);
      p->setLocalScale(c.scale);
      return p;
    };
    SceneObject* pa = parentFor("pa");
    SceneObject* pb = parentFor("pb");
    SceneObject* a = MakeWalker("a", pa, true, {0.25f, 0, -0.25f});
    SceneObject* b = MakeWalker("b", pb, false, {0.25f, 0, -0.25f});
    for (int frame = 0; frame < 90; ++frame) {
      driver.Frame();
      ASSERT_TRUE(a->marching());
      ExpectSame(*a, *b, "frame " + std::to_string(frame));
      if (c.moves && frame % 7 == 3) {
        pa->setLocalPosition(pa->localPosition() + Vec3(0.1f, 0, 0.3f));
        pb->setLocalPosition(pb->localPosition() + Vec3(0.1f, 0, 0.3f));
      }
    }
    EXPECT_NE(a->position(), a->getComponent<Walker>()->start) << "it walked";
  }
}

TEST_F(CrowdTest, TheObjectReadsAndWritesItsPlaceThroughTheRecord) {
  SceneObject* a = MakeWalker("a", nullptr, true);
  SceneObject* b = MakeWalker("b", nullptr, false);
  driver.Frames(10);
  const Marcher* m = Crowd::Of(*a);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(a->localPosition(), m->local);
  EXPECT_EQ(a->localToWorld().transformPoint(Vec3(0, 0, 0)), b->position());
  // Placed from outside, the record follows and the walk goes on from there.
  a->setLocalPosition(Vec3(4, 0, 4));
  b->setLocalPosition(Vec3(4, 0, 4));
  EXPECT_EQ(Crowd::Of(*a)->local, Vec3(4, 0, 4));
  driver.Frames(5);
  ExpectSame(*a, *b, "after a placing");
  // What the record cannot stand for takes the object out of the crowd;
  // the owner takes its clock back and walks on the same way.
  struct Leave {
    const char* what;
    std::function<void(SceneObject*)> make;
  };
  const Leave leaves[] = {
      {"a child asked for", [](SceneObject* o) { o->findChild("none"); }},
      {"a turn of its own", [](SceneObject* o) { o->setLocalEulerAngles(Vec3(0, 0, 0)); }},
      {"a scale of its own", [](SceneObject* o) { o->setLocalScale(Vec3(1, 1, 1)); }},
      {"another parent", [](SceneObject* o) { o->setParent(nullptr); }},
      {"let go", [](SceneObject* o) { Crowd::Leave(*o); }},
  };
  for (const Leave& l : leaves) {
    SCOPED_TRACE(l.what);
    Scene::Reset();
    SceneObject* x = MakeWalker("x", Scene::Current().CreateObject("px"), true);
    SceneObject* y = MakeWalker("y", Scene::Current().CreateObject("py"), false);
    driver.Frames(12);
    ASSERT_TRUE(x->marching());
    l.make(x);
    l.make(y);
    EXPECT_FALSE(x->marching());
    EXPECT_TRUE(x->getComponent<Walker>()->took);
    EXPECT_EQ(x->getComponent<Walker>()->timer, y->getComponent<Walker>()->timer);
    for (int frame = 0; frame < 12; ++frame) {
      driver.Frame();
      ExpectSame(*x, *y, "after leaving, frame " + std::to_string(frame));
    }
  }
}

TEST_F(CrowdTest, StepsKeepTheOrderOfTheComponents) {
  SceneObject* holder = Scene::Current().CreateObject("holder");
  holder->addComponent<Probe>()->name = "p1";
  SceneObject* m1 = MakeWalker("m1", holder, true);
  MakeWalker("m2", holder, true);
  holder->addComponent<Probe>()->name = "p2";
  MakeWalker("m3", holder, true);
  driver.Frame();
  const std::vector<std::string> order{"p1", "m1", "m2", "p2", "m3"};
  EXPECT_EQ(journal, order);
  // One that leaves between frames is stepped by its own Update in its place.
  Crowd::Leave(*m1);
  journal.clear();
  driver.Frame();
  EXPECT_EQ(journal, order);
  journal.clear();
  driver.Frame();
  EXPECT_EQ(journal, order);
  // Hidden marchers (or under a hidden parent) are not stepped.
  m1->setActive(false);
  journal.clear();
  driver.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"p1", "m2", "p2", "m3"}));
  holder->setActive(false);
  SceneObject* other = Scene::Current().CreateObject("other");
  other->addComponent<Probe>()->name = "p3";
  journal.clear();
  driver.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"p3"}));
}

// Marchers that leave the crowd in one frame come back to the per-frame
// steps in their places, whatever order they left in (a contact step lets
// them go in its pair order): a component between two of them still sees
// the records after it unmoved.
TEST_F(CrowdTest, MarchersThatLeaveTogetherComeBackInTheirPlaces) {
  const std::vector<std::string> order{"p1", "m1", "m2", "p2", "m3", "p3", "m4"};
  const std::vector<std::vector<std::string>> leaveOrders = {
      {"m1", "m2"}, {"m2", "m1"}, {"m4", "m1"}, {"m4", "m3", "m1"}, {"m3", "m4", "m2", "m1"}};
  for (const auto& leaving : leaveOrders) {
    std::string what;
    for (const std::string& name : leaving) what += name + " ";
    SCOPED_TRACE("leaving " + what);
    Scene::Reset();
    SceneObject* holder = Scene::Current().CreateObject("holder");
    for (const std::string& name : order)
      if (name[0] == 'p')
        holder->addComponent<Probe>()->name = name;
      else
        MakeWalker(name, holder, true);
    driver.Frame();
    for (const std::string& name : leaving) Crowd::Leave(*holder->findChild(name));
    for (int frame = 0; frame < 3; ++frame) {
      journal.clear();
      driver.Frame();
      EXPECT_EQ(journal, order) << "frame " << frame;
    }
  }
}

TEST_F(CrowdTest, AMarcherThatGoesOrLosesItsOwnerIsStepppedNoMore) {
  SceneObject* gone = MakeWalker("gone", nullptr, true);
  SceneObject* orphan = MakeWalker("orphan", nullptr, true);
  MakeWalker("stays", nullptr, true);
  driver.Frames(2);
  Scene::Current().DestroyImmediate(gone);
  orphan->getComponent<Walker>()->destroySelf();
  EXPECT_FALSE(orphan->marching());
  journal.clear();
  driver.Frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"stays", "stays", "stays"}));
  const Vec3 stood = orphan->position();
  driver.Frames(3);
  EXPECT_EQ(orphan->position(), stood);
}

// ------------------------------------------------------------------ contacts

// Marchers, other moving shapes, resting ones and a large one: every step's
// begins and ends are those a test of every pair finds. With handlers that
// leave kin unheard, in two camps: a test of every pair but those of two
// shapes of one camp.
TEST_F(CrowdTest, MarcherContactsMatchATestOfEveryPair) {
  struct Case {
    const char* what;
    int marchers;
    bool kin;
    bool far;    // a few marchers far away
    bool apart;  // each camp of marchers on its own side, both in a strip between
  };
  // Marchers close together keep a window of cells (many with a copy of
  // the resting shapes there); with some far away, cells go by the hash.
  // Camps apart leave many cells to one kin, whose marchers keep no lists
  // there, beside cells where both camps stand.
  const Case cases[] = {{"a window with what rests", 640, false, false, false},
                        {"a window of heads", 120, false, false, false},
                        {"cells by the hash", 120, false, true, false},
                        {"kin, a window with what rests", 640, true, false, false},
                        {"kin, a window of heads", 120, true, false, false},
                        {"kin, cells by the hash", 120, true, true, false},
                        {"kin, camps apart, a window with what rests", 640, true, false, true},
                        {"kin, camps apart, a window of heads", 120, true, false, true},
                        {"kin, camps apart, cells by the hash", 120, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene::Reset();
    Random::Seed(11);
    std::vector<std::string> log;
    std::vector<SceneObject*> objs;
    auto add = [&](const std::string& name, SceneObject* o, bool sphere, float size) {
      TriggerShape* sh = o->addShape();
      if (sphere) {
        sh->kind = TriggerShape::Kind::Sphere;
        sh->radius = size * 0.5f;
      } else {
        sh->size = {size, size * 2, size};
      }
      if (c.kin)
        o->addComponent<KinToucher>()->log = &log;
      else
        o->addComponent<Toucher>()->log = &log;
      o->setName(name);
      objs.push_back(o);
    };
    const float side = std::sqrt(float(c.marchers) * 0.6f);
    SceneObject* band = Scene::Current().CreateObject("band");
    for (int i = 0; i < c.marchers; ++i) {
      // Far away: no window (it would be too large).
      const bool campA = i % 3 != 0;
      const float x0 = c.apart && !campA ? side * 0.4f : 0, x1 = c.apart && campA ? side * 0.6f : side;
      const Vec3 at = c.far && i % 97 == 5 ? Vec3(5000.0f + i, 0, -3000)
                                   : Vec3(Random::Range(x0, x1), 0, Random::Range(0, side));
      SceneObject* o = MakeWalker("m" + std::to_string(i), band, true, at);
      o->getComponent<Walker>()->velocity = {Random::Range(-0.06f, 0.06f), 0, Random::Range(-0.06f, 0.06f)};
      o->setTag(campA ? "A" : "B");
      // One marcher over more cells than the table lists a shape in.
      add("m" + std::to_string(i), o, i % 5 == 0, i == 7 ? 9.0f : Random::Range(0.15f, 0.9f));
    }
    for (int i = 0; i < c.marchers / 4; ++i) {
      SceneObject* o = MakeWalker("w" + std::to_string(i), nullptr, false,
                                  {Random::Range(0, side), 0, Random::Range(0, side)});
      o->setTag("A");
      add("w" + std::to_string(i), o, i % 3 == 0, Random::Range(0.2f, 1.2f));
    }
    for (int i = 0; i < c.marchers / 3; ++i) {
      SceneObject* o = Scene::Current().CreateObject("r");
      o->setLocalPosition({Random::Range(0, side), 0.2f, Random::Range(0, side)});
      o->setTag(i % 2 ? "A" : "B");
      add("r" + std::to_string(i), o, i % 4 == 0, Random::Range(0.3f, 1.0f));
    }
    SceneObject* wide = Scene::Current().CreateObject("wide");
    wide->setLocalPosition({side * 0.5f, 0, side * 0.5f});
    add("wide", wide, false, 12);  // over more cells than the table lists a shape in

    // The pairs a test of every pair finds, as "a>b" with a made first.
    // (The shapes' objects are not scaled: centre, radius and size as given.)
    const bool kin = c.kin;
    auto bruteForce = [&objs, kin] {
      struct Shape {
        Vec3 c, lo, hi;
        float r;
        bool sphere;
      };
      std::vector<Shape> w(objs.size());
      for (size_t i = 0; i < objs.size(); ++i) {
        const TriggerShape& s = *objs[i]->shape();
        Shape& x = w[i];
        x.sphere = s.kind == TriggerShape::Kind::Sphere;
        x.c = objs[i]->position() + s.center;
        x.r = s.radius;
        const Vec3 h = x.sphere ? Vec3{x.r, x.r, x.r} : s.size * 0.5f;
        x.lo = x.c - h;
        x.hi = x.c + h;
      }
      auto meet = [](const Shape& a, const Shape& b) {
        if (a.sphere && b.sphere) return Vec3::Distance(a.c, b.c) < a.r + b.r;
        if (!a.sphere && !b.sphere)
          return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y &&
                 a.lo.z < b.hi.z && b.lo.z < a.hi.z;
        const Shape& ball = a.sphere ? a : b;
        const Shape& box = a.sphere ? b : a;
        const Vec3 q{std::clamp(ball.c.x, box.lo.x, box.hi.x), std::clamp(ball.c.y, box.lo.y, box.hi.y),
                     std::clamp(ball.c.z, box.lo.z, box.hi.z)};
        return Vec3::Distance(q, ball.c) < ball.r;
      };
      std::set<std::string> pairs;
      for (size_t i = 0; i < objs.size(); ++i) {
        if (!objs[i]->activeInHierarchy()) continue;
        for (size_t j = i + 1; j < objs.size(); ++j) {
          const bool kinPair = kin && objs[i]->tag() == objs[j]->tag();
          if (!kinPair && objs[j]->activeInHierarchy() && meet(w[i], w[j]))
            pairs.insert(objs[i]->name() + ">" + objs[j]->name());
        }
      }
      return pairs;
    };
    SceneObject* hidden[2] = {objs[3], objs[size_t(c.marchers) + 2]};
    auto hides = [&hidden](const std::string& pair) {
      const std::string a = pair.substr(0, pair.find('>')), b = pair.substr(pair.find('>') + 1);
      for (SceneObject* h : hidden)
        if (a == h->name() || b == h->name()) return true;
      return false;
    };
    std::set<std::string> before;
    for (int step = 0; step < 8; ++step) {
      SCOPED_TRACE(step);
      log.clear();
      if (step == 4) {
        // Hidden ones drop their pairs without a call; shown again, they begin.
        hidden[0]->setActive(false);
        hidden[1]->setActive(false);
      }
      if (step == 6) hidden[0]->setActive(true);
      driver.Frame();
      const std::set<std::string> now = bruteForce();
      std::set<std::string> begins, ends;
      for (const std::string& p : now)
        if (!before.count(p)) begins.insert(p);
      for (const std::string& p : before)
        if (!now.count(p) && !(step == 4 && hides(p)))
          ends.insert(std::string(p).replace(p.find('>'), 1, "<"));
      // Each pair is told to both sides, the one made first first.
      std::set<std::string> seenBegins, seenEnds;
      for (size_t k = 0; k < log.size(); k += 2)
        (log[k].find('>') != std::string::npos ? seenBegins : seenEnds).insert(log[k]);
      EXPECT_EQ(seenBegins, begins);
      EXPECT_EQ(seenEnds, ends);
      if (step == 0) {
        EXPECT_GT(now.size(), size_t(c.marchers) / 4);
      }
      before = now;
    }
  }
}

TEST_F(CrowdTest, PairsOutliveJoiningLeavingAndAFreedPartner) {
  std::vector<std::string> log;
  auto box = [&log](const std::string& name, SceneObject* o) {
    o->setName(name);
    o->addShape()->size = {1, 1, 1};
    o->addComponent<Toucher>()->log = &log;
    return o;
  };
  SceneObject* tile = box("tile", Scene::Current().CreateObject("tile"));
  SceneObject* m = box("m", MakeWalker("m", nullptr, false, {0.2f, 0, 0}));
  m->getComponent<Walker>()->velocity = {};
  driver.Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"tile>m", "m>tile"}));
  log.clear();
  // Joining and leaving the crowd while overlapping: no call.
  MarchRoute route;
  Marcher start;
  start.route = &route;
  ASSERT_TRUE(Crowd::Join(*m->getComponent<Walker>(), Walker::kKind, start));
  driver.Frames(2);
  Crowd::Leave(*m);
  driver.Frames(2);
  ASSERT_TRUE(Crowd::Join(*m->getComponent<Walker>(), Walker::kKind, start));
  driver.Frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Physics::LastContactPairCount(), 1);
  // The partner goes after the contacts of a frame (a delayed destruction
  // comes at its end): the pair goes without a word; a new shape in its
  // place at once begins as new.
  Scene::Current().Destroy(tile, 0.001f);
  driver.Frame();
  ASSERT_EQ(Scene::Current().FindObject("tile"), nullptr);
  box("again", Scene::Current().CreateObject("again"));
  driver.Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"m>again", "again>m"}));
  EXPECT_EQ(Physics::LastContactPairCount(), 1);
  // Once more with a partner that goes while nothing takes its place.
  log.clear();
  Scene::Current().DestroyImmediate(Scene::Current().FindObject("again"));
  driver.Frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Physics::LastContactPairCount(), 0);
}

// Kin (one tag, handlers that leave kin unheard) overlap without a pair;
// retagged, a marcher leaves the crowd and parts from its new kin and meets
// its old; a handler of another class added makes kin meet.
TEST_F(CrowdTest, KinMeetOnceTheyAreKinNoMore) {
  std::vector<std::string> log;
  auto walker = [&](const std::string& name, const char* tag, Vec3 at) {
    SceneObject* o = MakeWalker(name, nullptr, true, at);
    o->setTag(tag);
    o->addShape()->size = {1, 1, 1};
    o->addComponent<KinToucher>()->log = &log;
    o->getComponent<Walker>()->velocity = {};
    return o;
  };
  SceneObject* a = walker("a", "Our", {0, 0, 0});
  SceneObject* b = walker("b", "Our", {0.3f, 0, 0});
  SceneObject* c = walker("c", "Enemy1", {0.6f, 0, 0});
  driver.Frames(2);
  ASSERT_TRUE(a->marching() && b->marching() && c->marching());
  EXPECT_EQ(log, (std::vector<std::string>{"a>c", "c>a", "b>c", "c>b"}));
  EXPECT_EQ(Physics::LastContactPairCount(), 2);
  log.clear();
  b->setTag("Our");  // the same tag again: nothing changes
  driver.Frame();
  EXPECT_TRUE(b->marching());
  EXPECT_TRUE(log.empty());
  b->setTag("Enemy1");
  EXPECT_FALSE(b->marching());
  driver.Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"b<c", "c<b", "a>b", "b>a"}));
  EXPECT_EQ(Physics::LastContactPairCount(), 2);
  // Resting kin (not marching): a handler of another class on one of them
  // makes them meet.
  log.clear();
  SceneObject* d = Scene::Current().CreateObject("d");
  d->setTag("Our");
  d->addShape()->size = {1, 1, 1};
  d->addComponent<KinToucher>()->log = &log;
  driver.Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"b>d", "d>b", "c>d", "d>c"}));
  log.clear();
  d->addComponent<Toucher>()->log = &log;
  driver.Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a>d", "d>a", "d>a"}));
}

}  // namespace
