// `tintwar --bench-render`: the game's own frame (one fixed step and one
// drawn frame) at 720 by 1280 on the machine's GL, with a level's fight
// running and the player's soldiers marching over the map, at 500, 2,000 and
// 10,000 soldiers, the world at full resolution and then at the scale the
// automatic setting picks. Frames follow one another as in the window's
// loop (the GL rasterises a frame while the next one is stepped). Prints
// frames a second, the main thread's drawing time and how much of it went
// on waiting for the GL, draw calls and instances per frame, and the peak
// memory of the whole process.
//
// It runs three times: in this process on every core; in a child process on
// two cores (the CPU mask cut to two of them and LP_NUM_THREADS=2, so
// software GL rasterises with two threads), the case of a weak phone and of
// a browser tab; and as a series of child processes that start the game as
// a player does and stop at its first drawn frame (the start screen), which
// time the start-up from the process's start.
//
// To hold the number of soldiers steady the benchmark stops the computer
// camps and the boss doll's laser, sends each soldier from one of the
// player's buildings to a ground cell, and replaces every soldier that has
// arrived or died on a foreign tile with a new one. (Ground dyeing stays on: without it the forts' shells
// would lie on the map for good and pile up.)

#include <SDL.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MarchingArmy.h"
#include "flow/GameData.h"
#include "flow/GameScene.h"
#include "flow/PlayerData.h"
#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"
#include "sdl/Gl.h"
#include "sdl/Renderer.h"
#include "sdl/WindowInternal.h"
#include "units/DollScript.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The peak resident memory of this process's image, in kilobytes (VmHWM:
/// unlike getrusage's figure it starts again at exec, so a child started
/// by the benchmark reports its own).
long PeakMemoryKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  long kb = -1;
  if (f) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
  }
  if (kb >= 0) return kb;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;  // kilobytes on Linux
}

void FindDolls(SceneObject* o, std::vector<DollScript*>& out) {
  if (DollScript* d = o->getComponent<DollScript>()) out.push_back(d);
  for (const auto& ch : o->children()) FindDolls(ch.get(), out);
}

/// Which part of the benchmark this process runs (TINTWAR_BENCH_PART, set
/// by the benchmark for its child processes).
enum class Part { Main, TwoCores, FirstFrame };

Part PartOfThisProcess() {
  const char* p = std::getenv("TINTWAR_BENCH_PART");
  if (p && std::string(p) == "two-cores") return Part::TwoCores;
  if (p && std::string(p) == "first-frame") return Part::FirstFrame;
  return Part::Main;
}

#ifndef __EMSCRIPTEN__
/// Runs this executable again as `--bench-render` with `part`, on two cores
/// (two CPUs of this process's mask, software GL told so) when `twoCores`;
/// with `readyPipe` the child writes through that pipe the moment it starts
/// the executable (a steady-clock count) and later its first-frame signal.
/// Returns the child's pid (-1 when it could not start).
pid_t StartChild(const WindowOptions& o, const char* part, bool twoCores, int readyPipe[2]) {
  std::vector<std::string> args = {"/proc/self/exe", "--bench-render"};
  if (!o.dataFolder.empty()) args.insert(args.end(), {"--data-dir", o.dataFolder});
  if (!o.saveFolder.empty()) args.insert(args.end(), {"--save-dir", o.saveFolder});
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child.
  setenv("TINTWAR_BENCH_PART", part, 1);
  if (readyPipe) {
    close(readyPipe[0]);
    setenv("TINTWAR_BENCH_READY_FD", std::to_string(readyPipe[1]).c_str(), 1);
  }
  if (twoCores) {
    cpu_set_t allowed, two;
    CPU_ZERO(&two);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
      int taken = 0;
      for (int c = 0; c < CPU_SETSIZE && taken < 2; ++c)
        if (CPU_ISSET(c, &allowed)) {
          CPU_SET(c, &two);
          ++taken;
        }
      sched_setaffinity(0, sizeof two, &two);
    }
    setenv("LP_NUM_THREADS", "2", 1);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (readyPipe) {
    const int64_t started = Clock::now().time_since_epoch().count();
    if (write(readyPipe[1], &started, sizeof started) != sizeof started) _exit(127);
  }
  execv(argv[0], argv.data());
  _exit(127);
}

int WaitChild(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Times process start to first frame drawn, over several child processes;
/// returns the median in milliseconds (a negative figure when no child
/// signalled). A start is timed from the child's exec, as a player's start
/// from a launcher is: the fork of this big benchmark process before it
/// (its memory mapped anew) is no part of the game's start.
double TimeStartUp(const WindowOptions& o, bool twoCores) {
  constexpr int kRuns = 7;
  std::vector<double> ms;
  for (int i = 0; i < kRuns; ++i) {
    int ready[2];
    if (pipe(ready) != 0) break;
    const pid_t pid = StartChild(o, "first-frame", twoCores, ready);
    close(ready[1]);
    int64_t started = 0;
    char byte = 0;
    const bool signalled = pid > 0 &&
                           read(ready[0], &started, sizeof started) == sizeof started &&
                           read(ready[0], &byte, 1) == 1;
    const double took =
        std::chrono::duration<double, std::milli>(
            Clock::now() - Clock::time_point(Clock::duration(started)))
            .count();
    close(ready[0]);
    WaitChild(pid);
    if (signalled) ms.push_back(took);
  }
  if (ms.empty()) return -1;
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

#endif

/// The first-frame child: the game started as a player starts it (window,
/// GL, store, content, the level's scene and its first step), its first
/// frame drawn and finished, then the signal to the parent.
int RunFirstFrame(const WindowOptions& o) {
  bool told = false;
  const int rc = RunPlay(o, [&](int) {
    gl.Finish();
    const char* fd = std::getenv("TINTWAR_BENCH_READY_FD");
    const char byte = 1;
    told = !fd || write(std::atoi(fd), &byte, 1) == 1;
    return false;
  });
  return rc != 0 ? rc : told ? 0 : 1;
}

}  // namespace

int RunRenderBench(const WindowOptions& options) {
  const Part part = PartOfThisProcess();
  WindowOptions o = options;
  o.width = 720;
  o.height = 1280;
  if (o.level <= 0) o.level = 10;  // a wide map with every kind of building
  if (part == Part::FirstFrame) return RunFirstFrame(o);
  GameWindow win;
  Renderer renderer;
  if (!SetUpOffscreenRun(o, win, renderer, false)) return 1;
  const bool automatic = renderer.worldScaleAutomatic();
  GameSceneRefs refs = StartWindowGame(o);
  HeadlessDriver driver(float(1.0 / 60.0));
  win.UpdateSize();

  // The army stays as it is sent: the computer camps stay stopped, and the
  // boss doll's charge bar never fills (its laser would clear every soldier
  // at once and let the camps go again).
  std::vector<DollScript*> dolls;
  auto hold = [&] {
    if (!PlayerData::GetInstance().isfighting) return;
    GameData::GetInstance().stopai = true;
    for (DollScript* d : dolls) d->progressnum = 0;
  };
  auto frame = [&] {
    hold();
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
  FindDolls(refs.slot1, dolls);
  hold();

  MarchingArmy march(refs.slot1);
  if (!march.ok()) {
    Log::Error("bench-render: the level has no building of the player or no ground");
    return 1;
  }
  const char* cores = part == Part::TwoCores ? "2 cores" : "every core";
  std::printf("render benchmark (%s): level %d, %dx%d, %s %s\n", cores, o.level, win.drawableW,
              win.drawableH, gl.es ? "GLES" : "GL",
              reinterpret_cast<const char*>(gl.GetString(GL_RENDERER)));
  bool pass = true;
  struct Case {
    int soldiers;
    bool automatic;  // the world's scale as the automatic setting picks it
    int bursts;      // meeting puffs left at once as the measured frames start
  };
  // With a fixed TINTWAR_WORLD_SCALE every case draws at that scale.
  std::vector<Case> cases = {{0, false, 0}, {500, false, 0}, {2000, false, 0}};
  if (automatic) cases.push_back({2000, true, 0});
  cases.push_back({10000, false, 0});
  if (automatic) cases.push_back({10000, true, 0});
  // An army meets: a thousand bursts in the same half second.
  cases.push_back({2000, automatic, 1000});
  for (const Case& c : cases) {
    const int target = c.soldiers;
    if (automatic) {
      if (c.automatic)
        renderer.SetWorldScaleAutomatic();
      else
        renderer.SetWorldScale(1);
    }
    const int perFrame = std::max(40, target / 50);
    // Ramp up, then let the army spread over the map (and the automatic
    // scale settle).
    for (int i = 0; i < 600 && march.Keep(target, perFrame) < target; ++i) frame();
    for (int i = 0; i < 150; ++i) {
      march.Keep(target, perFrame);
      frame();
    }
    // The bursts' frames: 0.75 s, while all of them play.
    const int frames = c.bursts > 0 ? 45 : 240;
    march.Meet(c.bursts);
    double drawSeconds = 0, waitSeconds = 0;
    long drawCalls = 0, instances = 0, culled = 0, drawn = 0, triangles = 0, overdrawn = 0;
    int soldiers = 0;
    const auto t0 = Clock::now();
    // Frames as the window's loop makes them: the GL rasterises one frame
    // while the next is stepped, and the renderer waits for it only before
    // handing over the one after.
    for (int i = 0; i < frames; ++i) {
      soldiers = march.Keep(target, perFrame);
      hold();
      driver.Frame();
      const auto d0 = Clock::now();
      renderer.Draw(win.drawableW, win.drawableH, win.screenW, win.screenH);
      SDL_GL_SwapWindow(win.window);
      drawSeconds += std::chrono::duration<double>(Clock::now() - d0).count();
      waitSeconds += renderer.stats().waitSeconds;
      drawCalls += renderer.stats().drawCalls;
      instances += renderer.stats().instances;
      culled += renderer.stats().culled;
      drawn += renderer.stats().soldiers;
      triangles += renderer.stats().soldierTriangles;
      overdrawn += renderer.stats().soldiersOverdrawn;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const double fps = frames / seconds;
    // Targets of the two-core case; on every core the same figures must be
    // met with room to spare, so the one list serves both.
    double wanted = 60;
    if (target >= 10000 || c.bursts > 0) wanted = 30;
    else if (target >= 2000) wanted = 90;
    // The targets hold for what a player gets: the automatic scale (or the
    // one set), not necessarily the full resolution.
    const bool counts = c.automatic || !automatic;
    if (counts || target < 2000) pass = pass && fps >= wanted && drawCalls / frames <= 40;
    std::printf(
        "  %5d soldiers (%5d on the map)%s%s, world at %3.0f%%%s: %6.1f frames/s (target %.0f),"
        " drawing %5.2f ms a frame (%5.2f of them waiting for the GL), %ld draw calls,"
        " %ld instances drawn, %ld culled per frame,"
        " %.1f triangles a soldier, %ld soldiers on a pixel already drawn,"
        " peak memory so far %.1f MB\n",
        target, soldiers, c.bursts > 0 ? " and meeting bursts: " : "",
        c.bursts > 0 ? std::to_string(c.bursts).c_str() : "",
        renderer.worldScale() * 100, c.automatic ? " (auto)" : "", fps,
        counts || target < 2000 ? wanted : 0.0, drawSeconds / frames * 1000,
        waitSeconds / frames * 1000, drawCalls / frames,
        instances / frames, culled / frames, drawn ? double(triangles) / double(drawn) : 0.0,
        overdrawn / frames, PeakMemoryKb() / 1024.0);
  }
  const long peak = PeakMemoryKb();
  std::printf("  peak memory (%s): %.1f MB (target 200)\n", cores, peak / 1024.0);
  pass = pass && peak <= 200 * 1024;
#ifndef __EMSCRIPTEN__
  if (part == Part::Main) {
    // The other parts in processes of their own (a browser has none).
    const int twoCores = WaitChild(StartChild(o, "two-cores", true, nullptr));
    pass = pass && twoCores == 0;
    // The start on every core, then as on a two-core machine.
    for (const bool two : {false, true}) {
      const char* where = two ? "2 cores" : "every core";
      const double startMs = TimeStartUp(o, two);
      if (startMs >= 0)
        std::printf("start-up (%s): %.1f ms from process start to the first frame drawn,"
                    " median of 7 (target 60)\n", where, startMs);
      else
        std::printf("start-up (%s): no child drew its first frame\n", where);
      pass = pass && startMs >= 0 && startMs <= 60;
    }
  }
#endif
  std::printf("render benchmark (%s): %s\n", cores,
              pass ? "all targets met" : "a target was missed");
  std::fflush(stdout);
  // The two-core child tells its parent through its exit code.
  return part == Part::TwoCores && !pass ? 3 : 0;
}
