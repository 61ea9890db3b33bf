// `tintwar --bench-render`: the game's own frame (one fixed step and one
// drawn frame) at 720 by 1280 on the machine's GL, with a level's fight
// running and the player's soldiers marching over the map, at 500 and at
// 2,000 soldiers. Prints frames a second, the time spent drawing alone, draw
// calls and instances per frame, and the peak memory of the whole process.
//
// To hold the number of soldiers steady the benchmark stops the computer
// camps, sends each soldier from one of the player's buildings to a ground
// cell, and replaces every soldier that has arrived or died on a foreign
// tile with a new one. (Ground dyeing stays on: without it the forts' shells
// would lie on the map for good and pile up.)

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "flow/GameData.h"
#include "flow/GameScene.h"
#include "flow/PlayerData.h"
#include "headless/HeadlessDriver.h"
#include "map/AStar.h"
#include "map/NodeManager.h"
#include "platform/Engine.h"
#include "sdl/Gl.h"
#include "sdl/Renderer.h"
#include "sdl/WindowInternal.h"
#include "units/Soldier.h"
#include "units/SquarCore.h"

namespace {

using Clock = std::chrono::steady_clock;

/// A small generator of its own, so the benchmark never draws from the
/// game's random numbers.
struct Lcg {
  uint32_t s = 12345;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
};

long PeakMemoryKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;  // kilobytes on Linux
}

void FindTagged(SceneObject* o, const std::string& tag, const char* nameHas,
                std::vector<SceneObject*>& out) {
  if (!o->activeSelf()) return;
  if (o->tag() == tag && o->name().find(nameHas) != std::string::npos) out.push_back(o);
  for (const auto& ch : o->children()) FindTagged(ch.get(), tag, nameHas, out);
}

class March {
 public:
  explicit March(const GameSceneRefs& refs) {
    SceneObject* slot = refs.slot1;
    FindTagged(slot, "Our", "", buildings_);
    // Keep the buildings only (their soldiers are children, tagged too).
    buildings_.erase(std::remove_if(buildings_.begin(), buildings_.end(),
                                    [](SceneObject* o) { return !o->findChild("Text"); }),
                     buildings_.end());
    std::vector<SceneObject*> tiles;
    FindTagged(slot, "Ground", "Ground", tiles);
    FindTagged(slot, "Our", "Ground", tiles);
    FindTagged(slot, "Enemy1", "Ground", tiles);
    FindTagged(slot, "Enemy2", "Ground", tiles);
    FindTagged(slot, "Enemy3", "Ground", tiles);
    for (SceneObject* t : tiles) goals_.push_back(NodeIdOf(*t));
    soldier_ = Resources::Template("Prefabs/Soldier");
  }
  bool ok() const { return !buildings_.empty() && !goals_.empty() && soldier_; }

  /// Replaces arrived soldiers and tops the army up towards `target`,
  /// sending at most `perFrame` new ones.
  int Keep(int target, int perFrame) {
    int alive = 0;
    for (auto it = army_.begin(); it != army_.end();) {
      Soldier* s = it->get() ? it->get()->getComponent<Soldier>() : nullptr;
      if (!s) {
        it = army_.erase(it);
        continue;
      }
      const bool arrived = !s->Road.empty() && s->m_timer / s->oneTime >= float(s->Road.size());
      if (arrived) {
        Scene::Current().Destroy(it->get());
        it = army_.erase(it);
        continue;
      }
      ++alive;
      ++it;
    }
    for (int i = 0; i < perFrame && alive < target; ++i) {
      SceneObject* from = buildings_[rng_.Next() % buildings_.size()];
      const int goal = goals_[rng_.Next() % goals_.size()];
      std::vector<int> path = AStar::GetInstance().FindPath(NodeIdOf(*from), goal);
      if (path.size() < 3) continue;
      SceneObject* s = Instantiate(soldier_, from);
      Soldier* c = s->getComponent<Soldier>();
      c->setRoad(path);
      c->SetCamp("Our");
      const int d = std::abs(path[path.size() - 1] - path[path.size() - 2]);
      const float lane = float(int(rng_.Next() % 3) - 1) * 0.25f;
      s->setLocalPosition(d == 1 ? Vec3{lane, 0, 0} : Vec3{0, 0, lane});
      army_.push_back(s);
      ++alive;
    }
    return alive;
  }

 private:
  std::vector<SceneObject*> buildings_;
  std::vector<int> goals_;
  SceneObject* soldier_ = nullptr;
  std::vector<ObjectRef> army_;
  Lcg rng_;
};

}  // namespace

int RunRenderBench(const WindowOptions& options) {
  WindowOptions o = options;
  o.width = 720;
  o.height = 1280;
  if (o.level <= 0) o.level = 10;  // a wide map with every kind of building
  GameWindow win;
  Renderer renderer;
  if (!SetUpOffscreenRun(o, win, renderer, false)) return 1;
  GameSceneRefs refs = StartWindowGame(o);
  HeadlessDriver driver(float(1.0 / 60.0));
  win.UpdateSize();

  auto frame = [&] {
    driver.Frame();
    renderer.Draw(win.drawableW, win.drawableH, win.screenW, win.screenH);
    SDL_GL_SwapWindow(win.window);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  };
  // The opening view, then the play button, then the fight's zoom.
  for (int i = 0; i < 40; ++i) frame();
  if (refs.playBtn && refs.playBtn->activeInHierarchy()) {
    Vec2 c, s;
    Ui::ScreenRect(*refs.playBtn, c, s);
    driver.Tap(c);
  }
  for (int i = 0; i < 60; ++i) frame();
  if (!PlayerData::GetInstance().isfighting) {
    Log::Error("bench-render: the fight did not start");
    return 1;
  }
  GameData::GetInstance().stopai = true;

  March march(refs);
  if (!march.ok()) {
    Log::Error("bench-render: the level has no building of the player or no ground");
    return 1;
  }
  std::printf("render benchmark: level %d, %dx%d, %s %s\n", o.level, win.drawableW, win.drawableH,
              gl.es ? "GLES" : "GL", reinterpret_cast<const char*>(gl.GetString(GL_RENDERER)));
  bool pass = true;
  for (int target : {0, 500, 2000}) {
    // Ramp up, then let the army spread over the map.
    for (int i = 0; i < 600 && march.Keep(target, 40) < target; ++i) frame();
    for (int i = 0; i < 120; ++i) {
      march.Keep(target, 40);
      frame();
    }
    const int frames = 240;
    double drawSeconds = 0;
    long drawCalls = 0, instances = 0, culled = 0;
    int soldiers = 0;
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
      soldiers = march.Keep(target, 40);
      driver.Frame();
      const auto d0 = Clock::now();
      renderer.Draw(win.drawableW, win.drawableH, win.screenW, win.screenH);
      gl.Finish();
      drawSeconds += std::chrono::duration<double>(Clock::now() - d0).count();
      SDL_GL_SwapWindow(win.window);
      drawCalls += renderer.stats().drawCalls;
      instances += renderer.stats().instances;
      culled += renderer.stats().culled;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const double fps = frames / seconds;
    const double wanted = target <= 500 ? 60 : 30;  // the map alone: as with 500
    pass = pass && fps >= wanted && drawCalls / frames <= 40;
    std::printf(
        "  %4d soldiers (%d on the map): %6.1f frames/s (target %.0f), drawing %5.2f ms a frame,"
        " %ld draw calls, %ld instances drawn, %ld culled per frame, peak memory so far %.1f MB\n",
        target, soldiers, fps, wanted, drawSeconds / frames * 1000, drawCalls / frames,
        instances / frames, culled / frames, PeakMemoryKb() / 1024.0);
  }
  const long peak = PeakMemoryKb();
  std::printf("  peak memory: %.1f MB (target 200)\n", peak / 1024.0);
  pass = pass && peak <= 200 * 1024;
  std::printf("render benchmark: %s\n", pass ? "all targets met" : "a target was missed");
  std::fflush(stdout);
  return 0;
}
