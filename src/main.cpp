// tintwar: reads the command line, points the engine at its data and save
// folders, seeds the random numbers and hands over to one of the run modes:
// the level checker, a headless game, or the game in a window.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/Options.h"
#include "platform/DataFiles.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Store.h"

#include "app/LevelChecker.h"

// The headless game and the window arrive piece by piece; until a mode's code
// is in the tree, main keeps a plain engine run for it (see below).
#if __has_include("app/HeadlessGame.h") && __has_include("app/HeadlessGame.cpp")
#include "app/HeadlessGame.h"
#define TINTWAR_HAS_HEADLESS_GAME 1
#else
#include "headless/HeadlessDriver.h"
#include "platform/Scene.h"
#endif

#if defined(TINTWAR_WINDOW) && __has_include("sdl/WindowDriver.cpp")
#include "sdl/WindowDriver.h"
#define TINTWAR_HAS_WINDOW 1
#endif

namespace {

namespace fs = std::filesystem;

// The folder that holds the executable, so that the "data" folder copied
// beside it by the build is found wherever the program is started from.
fs::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) self = fs::absolute(argv0, ec);
  return self.parent_path();
}

// Where the store lives when --save-dir is not given. The window build asks
// SDL for the per-user preference folder; a build without SDL follows the
// XDG rule that SDL itself uses on Linux.
std::string DefaultStoreFolder() {
#ifdef TINTWAR_HAS_WINDOW
  std::string folder = DefaultSaveFolder();
  if (!folder.empty()) return folder;
#endif
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "tintwar").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "tintwar").string();
  // No home at all (a bare container): keep the progress beside the working folder.
  return (fs::current_path() / ".tintwar").string();
}

int RefuseCommandLine(const std::string& error) {
  std::cerr << "tintwar: " << error << "\n" << UsageLine() << "\n";
  return 2;
}

int RunHeadless(const Options& o) {
#ifdef TINTWAR_HAS_HEADLESS_GAME
  HeadlessOptions h;
  h.autoplay = o.autoplay;
  h.level = o.level;
  h.seed = o.seed;
  h.dt = o.dt;
  h.seconds = o.seconds;
  h.frames = o.frames;
  h.levels = o.levels;
  h.trace = o.trace;
  return RunHeadlessGame(h, std::cout);
#else
  // The engine alone: an empty scene stepped at the fixed frame time.
  Scene::Reset();
  HeadlessDriver driver(o.dt);
  if (o.frames > 0)
    for (long i = 0; i < o.frames; ++i) driver.Frame();
  else
    driver.RunSeconds(float(o.seconds > 0 ? o.seconds : 1.0));
  std::cout << "result: " << driver.frames() << " frames\n";
  return 0;
#endif
}

int RunWindow(const Options& o, const std::string& saveFolder) {
#ifdef TINTWAR_HAS_WINDOW
  WindowOptions w;
  w.fullscreen = o.fullscreen;
  w.seed = unsigned(o.seed);
  w.hasSeed = true;
  w.dataFolder = DataFiles::Folder();
  w.saveFolder = saveFolder;
  w.screenshotFile = o.screenshot;
  if (o.frames > 0) w.frames = int(std::min<long>(o.frames, 1000000));
  w.level = o.level;
  w.autoplay = o.autoplay;
  w.benchRender = o.benchRender;
  return RunWindowed(w);
#else
  (void)o;
  (void)saveFolder;
  std::cerr << "tintwar: this build has no window (built with -DTINTWAR_WINDOW=OFF); "
               "use --headless or --check-levels\n";
  return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) return RefuseCommandLine(parsed.error);
  Options o = parsed.options;
  if (o.help) {
    std::cout << HelpText();
    return 0;
  }

  DataFiles::SetFolder(!o.dataDir.empty() ? o.dataDir : (ExecutableFolder(argv[0]) / "data").string());

  // The checker reads level files only: no store, no random numbers.
  if (o.checkLevels) return RunLevelChecker(o.checkPaths, std::cout);

  const std::string saveFolder = !o.saveDir.empty() ? o.saveDir : DefaultStoreFolder();
  Store::Open(saveFolder);

  // A headless run or a screenshot replays the same game unless told
  // otherwise; play in a window gets a fresh seed, logged so that a game
  // can be replayed with --seed.
  const bool window = !o.headless && o.screenshot.empty() && !o.benchRender;
  if (!o.hasSeed && window) {
    o.seed = std::random_device{}();
    Log::Info("seed " + std::to_string(o.seed));
  }
  Random::Seed(o.seed);

  if (o.headless) return RunHeadless(o);
  return RunWindow(o, saveFolder);
}
