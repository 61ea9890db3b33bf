// Cost of one contact step (step 5 of a frame) with many small moving trigger
// shapes, as in a big battle: soldiers and tiles spread over the map, about
// one overlap per shape. The 10,000 case should stay within 2 ms per step and
// within 15 times the 1,000 case (the broad phase keeps growth near linear).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/Engine.h"

namespace {
struct ContactCounter : ComponentOf<ContactCounter> {
  long enters = 0;
  void OnTriggerEnter(SceneObject*) override { ++enters; }
};

struct Mover {
  SceneObject* object;
  Vec3 velocity;  // world units per step
};

// Mean seconds per contact step, by shape count, for the closing summary.
std::map<int, double>& Results() {
  static std::map<int, double> results;
  return results;
}

struct Summary {
  ~Summary() {
    auto& r = Results();
    if (r.count(1000) && r.count(10000))
      std::printf("contacts: 1000 shapes %.1f us/step, 10000 shapes %.1f us/step, ratio %.2f\n",
                  r[1000] * 1e6, r[10000] * 1e6, r[10000] / r[1000]);
  }
} summary;

std::vector<Mover> BuildField(int n) {
  Log::SetConsole(false);
  Scene::Reset();
  Random::Seed(12345);
  // Shapes of about 0.5 units in a square sized for roughly one overlap each.
  const float side = std::sqrt(0.8f * float(n));
  std::vector<Mover> movers;
  movers.reserve(n);
  SceneObject* grounds = Scene::Current().CreateObject("Grounds");
  for (int i = 0; i < n; ++i) {
    SceneObject* o = Scene::Current().CreateObject("Soldier", grounds);
    o->setLocalPosition({Random::Range(0, side), Random::Range(0, 0.5f), Random::Range(0, side)});
    TriggerShape* shape = o->addShape();
    if (i % 2) {
      shape->kind = TriggerShape::Kind::Sphere;
      shape->radius = 0.25f;
    } else {
      shape->size = {0.5f, 0.5f, 0.5f};
    }
    o->addComponent<ContactCounter>();
    const float angle = Random::Range(0, 6.2831853f);
    movers.push_back({o, {std::cos(angle) * 0.05f, 0, std::sin(angle) * 0.05f}});
  }
  Scene::Current().Step(1.0f / 60.0f);  // starts the components
  return movers;
}

void MoveAll(std::vector<Mover>& movers, float side) {
  for (Mover& m : movers) {
    Vec3 p = m.object->localPosition() + m.velocity;
    if (p.x < 0 || p.x > side) m.velocity.x = -m.velocity.x;
    if (p.z < 0 || p.z > side) m.velocity.z = -m.velocity.z;
    m.object->setLocalPosition(p);
  }
}

void BM_ContactStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Mover> movers = BuildField(n);
  const float side = std::sqrt(0.8f * float(n));
  double total = 0;
  long steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MoveAll(movers, side);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    Physics::RunContactStep();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++steps;
  }
  const double perStep = steps ? total / double(steps) : 0;
  Results()[n] = perStep;
  state.counters["shapes"] = Physics::LastContactShapeCount();
  state.counters["pairs"] = Physics::LastContactPairCount();
  state.counters["us_per_step"] = perStep * 1e6;
  if (n == 10000 && Results().count(1000) && Results()[1000] > 0)
    state.counters["ratio_to_1000"] = perStep / Results()[1000];
  Scene::Reset();
}
BENCHMARK(BM_ContactStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace
