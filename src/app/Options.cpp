/*
 * Turns command-line arguments into a set of options or one error text. A table of rules pairs
 * each option name with a setter that checks the value and stores it; the parser walks the
 * arguments from left to right, runs the matching setter and notes the name. Only after that walk
 * are combinations checked, using both the stored values and the noted names, because a value
 * alone may not show whether it was given or is a default. The first error ends the parse. The
 * usage and help texts are written by hand apart from the table, so a new option has to be added
 * in each place.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <system_error>

#include "app/LevelGenerator.h"
#include "flow/PlayerData.h"

namespace {

// Frames are cut at a third of a second by the engine's clock, so a longer
// --dt would silently run a different game than the one asked for.
constexpr double kLongestDt = 1.0 / 3.0 + 1e-6;
// The game's clocks and timers are single-precision sums of frame times: a
// frame much shorter than a millisecond stops adding to a clock that has run
// for a few minutes (or becomes 0 as a float), and a run would never end.
constexpr float kShortestDt = 0.001f;

// Succeeds only when the number uses up the whole text: "12x" is refused because reading stops at
// the x, although out already holds 12 by then. Leading spaces, a plus sign and values too large
// for T are refused as well. Callers must not use out after a false return.
template <typename T>
bool ReadWhole(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// from_chars also accepts words such as "inf" and "nan"; the finite check keeps them out of the
// range tests of the callers.
bool ReadReal(const std::string& text, double& out) {
  return ReadWhole(text, out) && std::isfinite(out);
}

// What each option does to the options; an empty return means it was fine,
// otherwise the text says what is wrong with the value.
using Setter = std::function<std::string(Options&, const std::string&)>;

// One row of the option table. takesValue decides whether the parser may consume the next
// argument; a switch gets an empty string that its setter ignores.
struct OptionRule {
  const char* name;
  bool takesValue;
  Setter set;
};

// A switch without a value: it only turns its field on.
Setter Flag(bool Options::*field) {
  // The lambda holds a pointer to a member, not to an object, so the one shared table can serve
  // any Options passed in later.
  return [field](Options& o, const std::string&) {
    o.*field = true;
    return std::string();
  };
}

std::string Positive(const char* name, const std::string& value, long& out) {
  if (!ReadWhole(value, out) || out < 1)
    return std::string(name) + ": '" + value + "' is not a whole number of at least 1";
  return {};
}

// Reads into a long first, so where long is wider than int, 3000000000 gets the message "is too
// large" instead of being cut down. The output is written only on success.
std::string PositiveInt(const char* name, const std::string& value, int& out) {
  long n = 0;
  std::string error = Positive(name, value, n);
  if (!error.empty()) return error;
  if (n > std::numeric_limits<int>::max())
    return std::string(name) + ": '" + value + "' is too large";
  out = int(n);
  return {};
}

std::string NotEmpty(const char* name, const std::string& value, std::string& out) {
  // An empty value can arrive as "--out=" or as an empty argument. Refusing it matters because the
  // mode checks take an empty screenshot, selfTest or retune text to mean that the option was not
  // given.
  if (value.empty()) return std::string(name) + " needs a non-empty value";
  out = value;
  return {};
}

// Built on the first call and never changed afterwards, so the pointers that Find hands out stay
// valid for the rest of the run.
const std::vector<OptionRule>& Rules() {
  static const std::vector<OptionRule> rules = {
      {"--headless", false, Flag(&Options::headless)},
      {"--seconds", true,
       [](Options& o, const std::string& v) {
         // The number is read straight into the field, so a refused value such as -5 can remain
         // there; callers have to look at ok before using the options.
         if (!ReadReal(v, o.seconds) || o.seconds <= 0)
           return "--seconds: '" + v + "' is not a number of seconds above 0";
         return std::string();
       }},
      {"--frames", true,
       [](Options& o, const std::string& v) { return Positive("--frames", v, o.frames); }},
      {"--dt", true,
       [](Options& o, const std::string& v) {
         // Comparing as float matters at the lower end: the double 0.001 is slightly smaller than
         // 0.001f and would be refused, while after rounding to float both are equal. The small
         // slack at the upper end lets a rounded 0.333334 pass.
         double dt = 0;
         // Checked as the float the game will step with, not as the double read.
         if (!ReadReal(v, dt) || !(float(dt) >= kShortestDt) || dt > kLongestDt)
           return "--dt: '" + v + "' is not a frame time from 0.001 s to 1/3 s";
         o.dt = float(dt);
         return std::string();
       }},
      {"--seed", true,
       [](Options& o, const std::string& v) {
         if (!ReadWhole(v, o.seed))
           return "--seed: '" + v + "' is not a whole number from 0 to 2^64-1";
         // Zero is a valid seed, so a separate flag records that one was given.
         o.hasSeed = true;
         return std::string();
       }},
      {"--data-dir", true,
       [](Options& o, const std::string& v) { return NotEmpty("--data-dir", v, o.dataDir); }},
      {"--save-dir", true,
       [](Options& o, const std::string& v) { return NotEmpty("--save-dir", v, o.saveDir); }},
      {"--check-levels", false, Flag(&Options::checkLevels)},
      {"--strict", false, Flag(&Options::strict)},
      {"--autoplay", false, Flag(&Options::autoplay)},
      {"--levels", true,
       [](Options& o, const std::string& v) { return PositiveInt("--levels", v, o.levels); }},
      {"--level", true,
       [](Options& o, const std::string& v) {
         std::string error = PositiveInt("--level", v, o.level);
         // The upper bound is tested only after a clean read, so an earlier message is not
         // overwritten.
         if (error.empty() && o.level > PlayerData::kHighestLevel)
           error = "--level: '" + v + "' is above the highest level number, " +
                   std::to_string(PlayerData::kHighestLevel);
         return error;
       }},
      {"--trace", true,
       [](Options& o, const std::string& v) { return NotEmpty("--trace", v, o.trace); }},
      {"--screenshot", true,
       [](Options& o, const std::string& v) { return NotEmpty("--screenshot", v, o.screenshot); }},
      {"--screenshot-scene", true,
       [](Options& o, const std::string& v) {
         // Collects the names during the search. The list is complete exactly when it is needed,
         // after the loop has found no match.
         std::string names;
         for (const char* s : kScreenshotScenes) {
           if (v == s) {
             o.screenshotScene = v;
             return std::string();
           }
           names += std::string(names.empty() ? "" : ", ") + s;
         }
         return "--screenshot-scene: '" + v + "' is not one of " + names;
       }},
      {"--window-size", true,
       [](Options& o, const std::string& v) {
         // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" fails because
         // "960x2" is not a whole number. A missing side fails too, since empty text is refused.
         // The fields are set only once both sides have passed.
         const size_t x = v.find('x');
         int w = 0, h = 0;
         if (x == std::string::npos || !ReadWhole(v.substr(0, x), w) ||
             !ReadWhole(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
           return "--window-size: '" + v + "' is not WIDTHxHEIGHT with both from 64 to 8192";
         o.windowWidth = w;
         o.windowHeight = h;
         return std::string();
       }},
      {"--debug-panel", false, Flag(&Options::debugPanel)},
      {"--selftest", true,
       [](Options& o, const std::string& v) {
         if (v != "input") return "--selftest: '" + v + "' is not a self-test (input)";
         o.selfTest = v;
         return std::string();
       }},
      {"--fullscreen", false, Flag(&Options::fullscreen)},
      {"--verbose", false, Flag(&Options::verbose)},
      {"--bench-render", false, Flag(&Options::benchRender)},
      {"--rate-levels", false, Flag(&Options::rateLevels)},
      {"--generate-level", true,
       [](Options& o, const std::string& v) {
         // The accepted value is at least 1, which lets CheckModes use "above 0" as the sign that
         // this mode was chosen.
         return PositiveInt("--generate-level", v, o.generateLevel);
       }},
      {"--out", true, [](Options& o, const std::string& v) { return NotEmpty("--out", v, o.out); }},
      {"--tune", false, Flag(&Options::tune)},
      {"--layout", true,
       [](Options& o, const std::string& v) {
         // The parsed layout and motif serve only to check the name and are then dropped; the
         // options keep the text.
         Layout layout;
         Motif motif;
         if (!ParseTemplateName(v, layout, motif))
           return "--layout: '" + v + "' is not a layout (" + TemplateNames() + ")";
         o.layout = v;
         return std::string();
       }},
      {"--retune", true,
       [](Options& o, const std::string& v) { return NotEmpty("--retune", v, o.retune); }},
      {"--seeds", true,
       [](Options& o, const std::string& v) { return PositiveInt("--seeds", v, o.seeds); }},
      {"--json", true,
       [](Options& o, const std::string& v) { return NotEmpty("--json", v, o.json); }},
      {"--jobs", true,
       [](Options& o, const std::string& v) { return PositiveInt("--jobs", v, o.jobs); }},
      {"--bot", true,
       [](Options& o, const std::string& v) {
         // The names are repeated in the message below, so the two lists must be changed together.
         for (const char* b : {"sharp", "casual", "patient"})
           if (v == b) {
             o.bot = v;
             return std::string();
           }
         return "--bot: '" + v + "' is not one of sharp, casual, patient";
       }},
  };
  return rules;
}

const OptionRule* Find(const std::string& name) {
  // Compares whole names; abbreviations such as "--sec" are not matched and end up as unknown
  // options.
  for (const OptionRule& rule : Rules())
    if (name == rule.name) return &rule;
  return nullptr;
}

// Options that only make sense in some modes. Refusing the rest keeps
// `tintwar --frames 10` (forgotten --headless) from opening a window that
// never closes in a script.
std::string CheckModes(const Options& o, const std::vector<std::string>& given) {
  // Looks at the names typed, not at the values, so an option counts as given even when its value
  // equals the default.
  auto has = [&](const char* name) {
    for (const std::string& g : given)
      if (g == name) return true;
    return false;
  };
  // Each chosen mode adds 1. Ruling out two or more here lets the branches below assume at most
  // one mode; a sum of 0 means playing in a window.
  int modes = int(o.checkLevels) + int(o.headless) + int(!o.screenshot.empty()) +
              int(o.benchRender) + int(!o.selfTest.empty()) + int(o.rateLevels) +
              int(o.generateLevel > 0) + int(!o.retune.empty());
  if (modes > 1)
    return "choose one of --check-levels, --rate-levels, --generate-level, --retune, "
           "--headless, --screenshot, --bench-render and --selftest";

  // Works as a list of allowed names: an option added to the table later is refused in this mode
  // until it is named here. The other branches that loop over the given names work the same way.
  if (o.generateLevel > 0) {
    for (const std::string& g : given)
      if (g != "--generate-level" && g != "--seed" && g != "--out" && g != "--tune" &&
          g != "--seeds" && g != "--jobs" && g != "--layout")
        return g + " does not go with --generate-level";
    // Since the whole line has been read by now, "--seeds 20 --generate-level 5 --tune" is
    // accepted although --tune comes last.
    if ((has("--seeds") || has("--jobs")) && !o.tune)
      return "--seeds and --jobs go with --generate-level only with --tune";
    return {};
  }
  // Has to return before the next check, which would otherwise refuse the --out that this mode
  // allows.
  if (!o.retune.empty()) {
    for (const std::string& g : given)
      if (g != "--retune" && g != "--out" && g != "--seeds" && g != "--jobs" && g != "--data-dir")
        return g + " does not go with --retune";
    return {};
  }
  // Generating and retuning have both returned above, so any of these names is out of place here.
  for (const char* name : {"--out", "--tune", "--layout"})
    if (has(name)) return std::string(name) + " works only with --generate-level";

  if (o.checkLevels) {
    for (const std::string& g : given)
      if (g != "--check-levels" && g != "--data-dir" && g != "--strict" && g != "--verbose")
        return g + " does not go with --check-levels";
    return {};
  }
  if (o.rateLevels) {
    for (const std::string& g : given)
      if (g != "--rate-levels" && g != "--data-dir" && g != "--seeds" && g != "--json" &&
          g != "--jobs")
        return g + " does not go with --rate-levels";
    return {};
  }
  // The modes that accept these names have returned by this point, so finding one here is an
  // error.
  for (const char* name : {"--seeds", "--json", "--jobs"})
    if (has(name)) return std::string(name) + " works only with --rate-levels";
  // A switch is false unless given, so its field is enough and the list of names need not be
  // searched.
  if (o.strict) return "--strict works only with --check-levels";
  // Both switches are required: --bot with --headless alone is refused, and so is --bot with
  // --autoplay in a window.
  if (has("--bot") && (!o.autoplay || !o.headless))
    return "--bot works only with --headless --autoplay";

  const bool screenshot = !o.screenshot.empty();
  // From here on the mode is headless, screenshot, benchmark, self-test or plain play. Options
  // with a value are looked up by name, so giving one its default value is refused as well.
  for (const char* name : {"--seconds", "--dt", "--levels", "--trace"})
    if (has(name) && !o.headless) return std::string(name) + " works only with --headless";
  // These two also serve screenshots, so they are checked apart from the purely headless options
  // above.
  for (const char* name : {"--frames", "--autoplay"})
    if (has(name) && !o.headless && !screenshot)
      return std::string(name) + " works only with --headless or --screenshot";
  if (has("--screenshot-scene") && !screenshot)
    return "--screenshot-scene works only with --screenshot";
  if (o.fullscreen && (o.headless || screenshot || o.benchRender))
    return "--fullscreen works only when playing in a window";
  if (o.debugPanel && (o.headless || screenshot || o.benchRender || !o.selfTest.empty()))
    return "--debug-panel works only when playing in a window";
  if (has("--window-size") && (o.headless || o.benchRender))
    return "--window-size works only with a window (play or --screenshot)";
  if (has("--level") && o.benchRender) return "--level does not go with --bench-render";
  return {};
}

}  // namespace

// ok is set to true in only two places, after a request for help and after the mode checks at the
// end.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  Options& o = result.options;
  std::vector<std::string> given;
  // Returns a copy of the result, so each error exit can be a single return statement. Options
  // stored before the error stay in that copy.
  auto fail = [&](std::string error) {
    result.ok = false;
    result.error = std::move(error);
    return result;
  };

  // Asking for help always gets it, whatever else is on the line.
  for (const std::string& arg : args) {
    // This separate pass does not know which words are values, so even "--trace --help" shows the
    // help. No other option has been read yet, and bad ones elsewhere on the line are not
    // reported.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      result.ok = true;
      return result;
    }
  }

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Level files to check or rate: every argument that is no option after
    // --check-levels or --rate-levels.
    if (arg.rfind("--", 0) != 0 && (o.checkLevels || o.rateLevels)) {
      (o.checkLevels ? o.checkPaths : o.ratePaths).push_back(arg);
      continue;
    }
    // rfind from position 0 tests only the start of the text. Arguments with a single dash, apart
    // from -h, therefore land here or are taken as paths. A path placed before its mode switch is
    // refused too, since the switch has not been read yet.
    if (arg.rfind("--", 0) != 0) return fail("unexpected argument '" + arg + "'");

    std::string name = arg;
    std::string value;
    // Kept apart from the value because "--out=" has an empty value that was still given; without
    // the flag the parser would take the next argument instead.
    bool inlineValue = false;
    // Only the first equals sign splits, so "--out=a=b.txt" stores "a=b.txt".
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const OptionRule* rule = Find(name);
    if (!rule) return fail("unknown option '" + name + "'");
    if (rule->takesValue && !inlineValue) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      // Moving the index on keeps the value from being read again as an option. It is taken as it
      // stands, so "--seconds -5" reaches the setter and gets its range message.
      value = args[++i];
    } else if (!rule->takesValue && inlineValue) {
      return fail(name + " takes no value");
    }
    // An option given twice runs its setter twice, and the later valid value wins.
    std::string error = rule->set(o, value);
    if (!error.empty()) return fail(error);
    // Stores the name without any "=value" part, because CheckModes compares plain names.
    given.push_back(name);
  }

  // Runs only when each single option was accepted, so a bad value is reported before a bad
  // combination.
  std::string error = CheckModes(o, given);
  if (!error.empty()) return fail(error);
  result.ok = true;
  return result;
}

// Also forms the first line of the help text, so a change here shows up in both.
std::string UsageLine() {
  return "usage: tintwar [--headless [--seconds S | --frames N] [--dt SECONDS] [--autoplay "
         "[--bot NAME]] "
         "[--levels N]"
         " [--trace FILE]] [--screenshot FILE [--frames N] [--autoplay] [--screenshot-scene S]]"
         " [--bench-render] "
         "[--fullscreen] [--window-size WxH] [--debug-panel] [--verbose]"
         " [--level N] [--seed N] [--data-dir DIR] [--save-dir DIR] [--check-levels [--strict] "
         "[FILE or DIR ...]] [--rate-levels [FILE or DIR ...] [--seeds N] [--json FILE] [--jobs N]]"
         " [--generate-level N [--seed N] [--layout NAME] [--out FILE] [--tune [--seeds N] [--jobs N]]]"
         " [--retune FILE [--out FILE] [--seeds N] [--jobs N]] [--help]";
}

// Neighbouring string literals are joined into one, so each row must bring its own line break.
// Defaults and ranges quoted in the text are plain words and have to be kept in step with the code
// by hand.
std::string HelpText() {
  return UsageLine() +
         "\n"
         "\n"
         "Without options the game opens in a window (540 by 960, portrait).\n"
         "\n"
         "  --headless           run without a window; print one line per finished level\n"
         "                       (no limit given: stop after 600 s of game time)\n"
         "  --seconds S          stop a headless run after S seconds of game time\n"
         "  --frames N           stop after N frames (headless or screenshot)\n"
         "  --dt SECONDS         frame time of a headless run (default 1/60; 0.001 to 1/3)\n"
         "  --autoplay           the built-in player bot plays (headless or screenshot)\n"
         "  --bot NAME           with --autoplay: how well it plays (sharp, casual, patient)\n"
         "  --levels N           stop a headless run after N finished levels\n"
         "  --trace FILE         write the events of a headless run to FILE as JSON lines\n"
         "  --level N            start at level N, which becomes the level being played\n"
         "  --seed N             seed of the game's random numbers (headless default: 1)\n"
         "  --data-dir DIR       read-only game data (default: \"data\" beside the executable)\n"
         "  --save-dir DIR       folder of the saved progress and settings\n"
         "  --screenshot FILE    render --frames frames (default 120) and write the last as PNG\n"
         "  --screenshot-scene S with --screenshot: first reach screen S (start, fight, win,\n"
         "                       lose, skin, levels, pause, settings, or the fight with the\n"
         "                       drag arrow held: arrow-up, arrow-down, arrow-left,\n"
         "                       arrow-right), then run the frames; FILE.probe says what\n"
         "                       is where\n"
         "  --selftest input     check the window's mouse and touch handling (for the tests)\n"
         "  --fullscreen         open the window full screen (F11 toggles)\n"
         "  --window-size WxH    window size in screen points (default 540x960)\n"
         "  --debug-panel        let F1 (or a tap just above the level label) open the\n"
         "                       designers' debug panel; F1 again closes it\n"
         "  --verbose            also log the level designers' detail (one line per wall\n"
         "                       cell at each level build)\n"
         "  --bench-render       render benchmark at 720x1280 on level 10: frames a second\n"
         "                       with 0, 500, 2,000 and 10,000 soldiers marching and with\n"
         "                       2,000 while 1,000 meeting bursts play, draw calls, peak\n"
         "                       memory; then the same on two cores, and the time from\n"
         "                       process start to the first frame drawn (every core, two)\n"
         "  --check-levels [FILE or DIR ...]\n"
         "                       check level files (default: the data folder's maps);\n"
         "                       exit 1 when any file is refused\n"
         "  --strict             with --check-levels: also refuse levels that can never\n"
         "                       end (no building of yours, nothing to capture, a\n"
         "                       building no path reaches); without it they get a warning\n"
         "  --rate-levels [FILE or DIR ...]\n"
         "                       play each level headless with the bot in three strengths\n"
         "                       and idle, and print win rates, times and losses per level\n"
         "  --seeds N            with --rate-levels: runs per bot (seeds 1 to N, default 40)\n"
         "  --json FILE          with --rate-levels: also write the figures to FILE as JSON\n"
         "  --jobs N             with --rate-levels: worker processes (default: one per core)\n"
         "  --generate-level N   lay out level N of the campaign's plan from --seed and\n"
         "                       write it to standard output or --out FILE\n"
         "  --layout NAME        with --generate-level: this layout template instead of the\n"
         "                       plan's, with a motif after a plus (cross+pillars)\n"
         "  --tune               with --generate-level: scan its difficulty with the rater\n"
         "                       and keep the version closest to the campaign's curve\n"
         "  --retune FILE        scan a level file's six tuning numbers (its board kept)\n"
         "                       and write the version closest to the curve to --out\n"
         "  --help               show this text\n"
         "\n"
         "Exit codes: 0 done; 1 a level file was refused, no level to play, or an output\n"
         "(--trace, --screenshot) could not be written; 2 bad command line, or an output\n"
         "path that is not a regular file.\n";
}
