#pragma once
// The command line of `tintwar`. ParseOptions only reads the arguments and
// checks them; main() acts on the result. Every mistake (an unknown option, a
// missing or bad value, options that do nothing in the chosen mode) is
// refused with one message, so a level designer or a CI script never runs
// something other than what they typed.

#include <cstdint>
#include <string>
#include <vector>

struct Options {
  /// Run without a window (HeadlessDriver), print the level results.
  bool headless = false;
  /// Stop a headless run after this much game time, in seconds (0: no limit).
  double seconds = 0;
  /// Stop after this many frames (headless or screenshot; 0: not given).
  long frames = 0;
  /// Frame time of the headless driver, in seconds.
  float dt = 1.0f / 60.0f;
  /// Seed of the game's random numbers; hasSeed tells whether --seed was given.
  uint64_t seed = 1;
  bool hasSeed = false;
  /// Read-only data folder (empty: "data" beside the executable).
  std::string dataDir;
  /// Folder of the store (empty: the per-user default).
  std::string saveDir;
  /// Print the help text and exit 0.
  bool help = false;
  /// Check level files instead of playing; checkPaths empty: the shipped maps.
  bool checkLevels = false;
  std::vector<std::string> checkPaths;
  /// The checker also refuses levels that can never end.
  bool strict = false;
  /// The built-in player bot plays (headless or screenshot).
  bool autoplay = false;
  /// Stop a headless run after this many finished levels (0: no limit).
  int levels = 0;
  /// Level to start at (0: the stored level).
  int level = 0;
  /// Write the event trace of a headless run as JSON lines to this file.
  std::string trace;
  /// Render --frames frames in a window and write the last one as a PNG here.
  std::string screenshot;
  /// With --screenshot: the screen to reach before the frames run (one of
  /// kScreenshotScenes; empty: none, the frames run from launch).
  std::string screenshotScene;
  /// Window size in screen points (--window-size WxH; 0: the default 540 by 960).
  int windowWidth = 0;
  int windowHeight = 0;
  /// The designers' debug panel can be opened in the window (F1, or a tap
  /// on the strip above the level label).
  bool debugPanel = false;
  /// A self-test of the window backend (the tests run "input").
  std::string selfTest;
  /// Open the window full screen.
  bool fullscreen = false;
  /// Run the render benchmark and print its figures.
  bool benchRender = false;
  /// Log the level designers' detail lines too (Log::Detail).
  bool verbose = false;
  /// Rate level files instead of playing; ratePaths empty: the shipped maps.
  bool rateLevels = false;
  std::vector<std::string> ratePaths;
  /// Runs per bot strength of the rater (seeds 1 to N).
  int seeds = 40;
  /// Also write the rater's figures as JSON to this file.
  std::string json;
  /// Worker processes of the rater (0: one per core).
  int jobs = 0;
  /// Strength of the player bot with --autoplay (sharp, casual, patient).
  std::string bot = "sharp";
  /// Generate the level of this number from the campaign's plan (0: no).
  int generateLevel = 0;
  /// Where the generated level goes (empty: standard output).
  std::string out;
  /// Tune the generated level with the rater.
  bool tune = false;
  /// The generated level's layout template instead of the plan's
  /// ("cross", "cross+pillars"; empty: the plan's).
  std::string layout;
  /// Tune this level file's six numbers with the rater (empty: no).
  std::string retune;
};

/// The screens --screenshot-scene reaches: the start, fight, win, lose and
/// skin screens, the level select, the pause menu, the settings panel, and
/// the fight with the player's drag arrow held two cells up, down, left or
/// right of the first building of the player.
inline constexpr const char* kScreenshotScenes[] = {
    "start",    "fight",  "win",      "lose",     "skin",       "levels",
    "pause",    "settings", "arrow-up", "arrow-down", "arrow-left", "arrow-right"};

struct ParsedOptions {
  bool ok = false;
  /// What was wrong, one line without the program name (empty when ok).
  std::string error;
  Options options;
};

/// Reads the arguments after the program name. Accepts "--name value" and
/// "--name=value" for options with a value.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

/// The one-line usage shown with every command-line error.
std::string UsageLine();

/// The full --help text: every option with its meaning.
std::string HelpText();
