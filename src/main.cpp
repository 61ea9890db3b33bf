// tintwar: reads the command line, points the engine at its data and save
// folders, seeds the random numbers and hands over to one of the run modes:
// the level checker, a headless game, or the game in a window.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/LevelChecker.h"
#include "app/LevelMaker.h"
#include "app/LevelRater.h"
#include "app/Options.h"
#include "platform/DataFiles.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Store.h"

#ifdef TINTWAR_WINDOW
#include "sdl/WindowDriver.h"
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
#ifdef TINTWAR_WINDOW
  std::string folder = DefaultSaveFolder();
  if (!folder.empty()) return folder;
#endif
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "tintwar").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "tintwar").string();
  // No home at all (a bare container): keep the progress beside the working folder.
  return (fs::current_path() / ".tintwar").string();
}

// The data folder: beside the executable (a build folder), else where an
// installed package keeps it (PREFIX/share/tintwar/data for PREFIX/bin).
std::string DefaultDataFolder(const char* argv0) {
  const fs::path exe = ExecutableFolder(argv0);
  std::error_code ec;
  const fs::path installed = exe.parent_path() / "share" / "tintwar" / "data";
  if (!fs::is_directory(exe / "data", ec) && fs::is_directory(installed, ec))
    return installed.string();
  return (exe / "data").string();
}

int RefuseCommandLine(const std::string& error) {
  std::cerr << "tintwar: " << error << "\n" << UsageLine() << "\n";
  return 2;
}

int RunHeadless(const Options& o) {
  HeadlessOptions h;
  h.autoplay = o.autoplay;
  if (std::optional<BotStrength> bot = BotStrength::Named(o.bot)) h.bot = *bot;
  h.level = o.level;
  h.seed = o.seed;
  h.dt = o.dt;
  h.seconds = o.seconds;
  h.frames = o.frames;
  h.levels = o.levels;
  h.trace = o.trace;
  return RunHeadlessGame(h, std::cout);
}

int RunWindow(const Options& o, const std::string& saveFolder) {
#ifdef TINTWAR_WINDOW
  WindowOptions w;
  w.fullscreen = o.fullscreen;
  if (o.windowWidth > 0) {
    w.width = o.windowWidth;
    w.height = o.windowHeight;
  }
  w.debugPanel = o.debugPanel;
  // The window reseeds at every game it starts; a seed too wide for it is
  // left as main() set it rather than cut to another game's seed.
  using WindowSeed = decltype(w.seed);
  w.hasSeed = o.seed <= std::numeric_limits<WindowSeed>::max();
  w.seed = WindowSeed(o.seed);
  w.dataFolder = DataFiles::Folder();
  w.saveFolder = saveFolder;
  w.screenshotFile = o.screenshot;
  if (o.frames > 0) w.frames = int(std::min<long>(o.frames, 1000000));
  w.level = o.level;
  w.autoplay = o.autoplay;
  w.benchRender = o.benchRender;
  w.screenshotScene = o.screenshotScene;
  w.selfTest = o.selfTest;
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

  Log::SetVerbose(o.verbose);
  DataFiles::SetFolder(!o.dataDir.empty() ? o.dataDir : DefaultDataFolder(argv[0]));

  // The checker reads level files only: no store, no random numbers.
  if (o.checkLevels) return RunLevelChecker(o.checkPaths, std::cout, o.strict);
  if (o.generateLevel > 0 || !o.retune.empty()) {
    MakeCommand make;
    make.level = o.generateLevel;
    make.seed = o.seed;
    make.out = o.out;
    make.tune = o.tune;
    make.layout = o.layout;
    make.seeds = o.seeds;
    make.workers = o.jobs;
    return o.retune.empty() ? RunLevelMaker(make, std::cout, std::cerr)
                            : RunLevelRetune(o.retune, make, std::cout, std::cerr);
  }
  // The rater plays with a store in memory only: rating writes no progress.
  if (o.rateLevels) {
    RateCommand rate;
    rate.paths = o.ratePaths;
    rate.seeds = o.seeds;
    rate.workers = o.jobs;
    rate.json = o.json;
    return RunLevelRater(rate, std::cout, std::cerr);
  }

  const std::string saveFolder = !o.saveDir.empty() ? o.saveDir : DefaultStoreFolder();
  Store::Open(saveFolder);

  // A headless run or a screenshot replays the same game unless told
  // otherwise; play in a window gets a fresh seed, logged so that a game
  // can be replayed with --seed.
  const bool window = !o.headless && o.screenshot.empty() && !o.benchRender && o.selfTest.empty();
  if (!o.hasSeed && window) {
    o.seed = std::random_device{}();
    Log::Info("seed " + std::to_string(o.seed));
  }
  Random::Seed(o.seed);

  if (o.headless) return RunHeadless(o);
  return RunWindow(o, saveFolder);
}
