// The command line: what each accepted form sets, and that every mistake is
// refused with a message that names the option at fault.

#include "app/Options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// An empty argument list stands for a bare start, so these are the values the rest of the program
// sees when an option is absent. The mode flags must all be off here, because a mode such as
// --headless or --check-levels has to be asked for.
TEST(OptionsTest, NoArgumentsPlaysInAWindowWithDefaults) {
  ParsedOptions p = ParseOptions({});
  ASSERT_TRUE(p.ok) << p.error;
  const Options& o = p.options;
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.checkLevels);
  // Seed 0 is an accepted seed, so the number alone cannot tell "not given" from "given as 0"; the
  // separate flag carries that.
  EXPECT_FALSE(o.hasSeed);
  // One sixtieth has no exact float, hence the comparison with a small tolerance instead of ==.
  EXPECT_FLOAT_EQ(o.dt, 1.0f / 60.0f);
  // The parser refuses --frames 0, so a 0 in this field can only mean that no frame limit was
  // given.
  EXPECT_EQ(o.frames, 0);
  EXPECT_EQ(o.level, 0);
  EXPECT_TRUE(o.screenshot.empty());
}

// Table of command lines that must parse. It pins the edges of the ranges from the inside, and the
// table of mistakes below holds the nearest values outside: dt 0.001 passes and 0.0009 does not,
// level 1000000 passes and 1000001 does not, and the largest 64-bit seed passes while one more
// does not. Change a limit and both tables need the new number.
TEST(OptionsTest, AcceptedFormsSetTheirFields) {
  struct Case {
    Args args;
    // Looks only at the fields its case is about and folds them into one bool. A failure therefore
    // doesn't say which field was wrong; the case's label is what leads back to the row.
    std::function<bool(const Options&)> holds;
    const char* what;
  };
  // Two rows fix how arguments combine: a repeated option keeps its last value (--frames 5, then
  // 7, gives 7), and --help makes the parse succeed even after an unknown option. Most rows name a
  // mode first because options such as --frames and --dt are refused without one that uses them.
  const Case cases[] = {
      {{"--headless", "--frames", "10"},
       [](const Options& o) { return o.headless && o.frames == 10; },
       "frames"},
      {{"--headless", "--frames=10"},
       [](const Options& o) { return o.frames == 10; },
       "frames with ="},
      {{"--headless", "--seconds", "2.5"},
       [](const Options& o) { return o.seconds == 2.5; },
       "seconds"},
      {{"--headless", "--seconds", "90", "--frames", "100"},
       [](const Options& o) { return o.seconds == 90 && o.frames == 100; },
       "both limits"},
      {{"--headless", "--dt", "0.02"}, [](const Options& o) { return o.dt == 0.02f; }, "dt"},
      {{"--headless", "--dt", "0.3333333"},
       [](const Options& o) { return o.dt > 0.333f; },
       "longest dt"},
      {{"--headless", "--dt", "0.001"},
       [](const Options& o) { return o.dt == 0.001f; },
       "shortest dt"},
      {{"--level", "1000000"}, [](const Options& o) { return o.level == 1000000; }, "top level"},
      {{"--headless", "--verbose"},
       [](const Options& o) { return o.headless && o.verbose; },
       "verbose"},
      {{"--check-levels", "a.csv", "--verbose"},
       [](const Options& o) { return o.checkPaths == Args{"a.csv"} && o.verbose; },
       "verbose checker"},
      {{"--seed", "18446744073709551615"},
       [](const Options& o) { return o.hasSeed && o.seed == 18446744073709551615ull; },
       "largest seed"},
      {{"--seed", "0"}, [](const Options& o) { return o.hasSeed && o.seed == 0; }, "seed 0"},
      {{"--data-dir", "/d", "--save-dir", "/s"},
       [](const Options& o) { return o.dataDir == "/d" && o.saveDir == "/s"; },
       "folders"},
      {{"--headless", "--autoplay", "--levels", "3", "--level", "91", "--trace", "t.jsonl"},
       [](const Options& o) {
         // --levels and --level differ by one letter, so they get different numbers (3 and 91) to
         // show that each lands in its own field.
         return o.autoplay && o.levels == 3 && o.level == 91 && o.trace == "t.jsonl";
       },
       "headless game"},
      {{"--check-levels"},
       [](const Options& o) { return o.checkLevels && o.checkPaths.empty(); },
       "check default"},
      {{"--check-levels", "a.csv", "maps"},
       [](const Options& o) {
         // Compares the whole list, so the order of the paths counts as well as their number.
         // Paths may also resume after another option: in the strict case below, "d" goes to
         // --data-dir while a.csv and b.csv both stay paths.
         return o.checkPaths == Args{"a.csv", "maps"};
       },
       "check paths"},
      {{"--check-levels", "--strict", "a.csv", "--data-dir", "d", "b.csv"},
       [](const Options& o) { return o.strict && o.checkPaths == Args{"a.csv", "b.csv"}; },
       "strict check"},
      {{"--check-levels", "a.csv", "--data-dir", "d"},
       [](const Options& o) { return o.checkPaths == Args{"a.csv"} && o.dataDir == "d"; },
       "check paths end"},
      {{"--screenshot", "s.png", "--frames", "30", "--level", "2", "--autoplay"},
       [](const Options& o) {
         // --frames and --autoplay are valid with --screenshot as well as with --headless.
         // --seconds and --levels are not, as the table of mistakes shows.
         return o.screenshot == "s.png" && o.frames == 30 && o.level == 2 && o.autoplay;
       },
       "screenshot"},
      {{"--fullscreen", "--level", "4"},
       [](const Options& o) { return o.fullscreen && o.level == 4; },
       "window"},
      {{"--screenshot", "w.png", "--screenshot-scene", "win"},
       [](const Options& o) { return o.screenshotScene == "win"; },
       "screenshot scene"},
      {{"--screenshot", "l.png", "--screenshot-scene", "levels", "--window-size", "1080x2340"},
       [](const Options& o) {
         // The size is one argument split at the "x", width first: "1080x2340" gives 1080 and
         // 2340. A lone number, a negative side or a size as small as 10x20 is refused.
         return o.screenshotScene == "levels" && o.windowWidth == 1080 && o.windowHeight == 2340;
       },
       "screenshot of a new screen at a phone's shape"},
      {{"--debug-panel", "--window-size=1280x720"},
       [](const Options& o) { return o.debugPanel && o.windowWidth == 1280; },
       "designer's window"},
      {{"--selftest", "input"},
       [](const Options& o) { return o.selfTest == "input"; },
       "self-test"},
      {{"--bench-render"}, [](const Options& o) { return o.benchRender; }, "bench"},
      {{"--rate-levels"},
       [](const Options& o) { return o.rateLevels && o.ratePaths.empty() && o.seeds == 40; },
       "rate default"},
      {{"--rate-levels", "a.csv", "maps", "--seeds", "8", "--json", "r.json", "--jobs", "3"},
       [](const Options& o) {
         // The bare words up to --seeds are paths; 8, r.json and 3 are taken as values of the
         // options before them and must not end up in the list. The 8 also replaces the default of
         // 40 seen in the case above.
         return o.ratePaths == Args{"a.csv", "maps"} && o.seeds == 8 && o.json == "r.json" &&
                o.jobs == 3;
       },
       "rate paths and figures"},
      {{"--generate-level", "40", "--seed", "7", "--out", "m.csv", "--tune", "--seeds", "12"},
       [](const Options& o) {
         // --seeds is accepted here only because --tune is present; the same line without it is
         // among the mistakes.
         return o.generateLevel == 40 && o.seed == 7 && o.out == "m.csv" && o.tune && o.seeds == 12;
       },
       "generate and tune"},
      {{"--generate-level", "40", "--layout", "cross+pillars"},
       [](const Options& o) { return o.generateLevel == 40 && o.layout == "cross+pillars"; },
       "generate with a layout"},
      {{"--headless", "--autoplay", "--bot", "casual"},
       [](const Options& o) { return o.bot == "casual"; },
       "bot strength"},
      {{"--headless", "--frames", "5", "--frames", "7"},
       [](const Options& o) { return o.frames == 7; },
       "last wins"},
      {{"--unknown", "--help"}, [](const Options& o) { return o.help; }, "help after a mistake"},
      {{"--headless", "-h"}, [](const Options& o) { return o.help; }, "short help"},
  };
  for (const Case& c : cases) {
    // Lasts for one pass of the loop and adds the case's label to any failure inside it.
    SCOPED_TRACE(c.what);
    ParsedOptions p = ParseOptions(c.args);
    // Stops the whole test at the first refused line, since the fields of a failed parse mean
    // nothing to the predicate; the cases after it are then not run.
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.error.empty());
    EXPECT_TRUE(c.holds(p.options));
  }
}

// Each row should hold exactly the one mistake it is about. That is why the bad values for
// --frames, --seconds and --dt come with --headless: without it the parser would complain of the
// missing mode, and that message names the option too, so the row would pass without its value
// ever being judged.
TEST(OptionsTest, MistakesAreRefusedNamingTheFault) {
  struct Case {
    Args args;
    // A part of the message, not all of it, so the wording around it may change. Quoted pieces
    // such as '10x' ask for the offending text itself, while a bare --frames only asks that the
    // option be named.
    const char* mentions;  // the error must contain this
  };
  // Numbers must be used up to their last character: "10x" and "1e3" are refused as frame counts
  // instead of being read as 10 and 1. Values too large for their type are refused as well, not
  // wrapped or cut down.
  const Case cases[] = {
      {{"--frobnicate"}, "'--frobnicate'"},
      {{"-x"}, "'-x'"},
      {{"level1"}, "'level1'"},
      {{"--headless", "--frames"}, "--frames needs a value"},
      {{"--headless", "--frames", "0"}, "--frames"},
      {{"--headless", "--frames", "-3"}, "--frames"},
      {{"--headless", "--frames", "10x"}, "'10x'"},
      {{"--headless", "--frames", "1e3"}, "'1e3'"},
      {{"--headless", "--frames", "99999999999999999999"}, "--frames"},
      {{"--headless", "--seconds", "0"}, "--seconds"},
      {{"--headless", "--seconds", "nan"}, "--seconds"},
      {{"--headless", "--seconds", "inf"}, "--seconds"},
      {{"--headless", "--dt", "0"}, "--dt"},
      {{"--headless", "--dt", "0.5"}, "--dt"},
      {{"--headless", "--dt", "-0.01"}, "--dt"},
      // Above 0 as a double, but 0 or a denormal as the float the game steps with.
      {{"--headless", "--dt", "1e-50"}, "--dt"},
      {{"--headless", "--dt", "1e-45"}, "--dt"},
      {{"--headless", "--dt", "0.0009"}, "--dt"},
      {{"--level", "1000001"}, "highest level"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", ""}, "--seed"},
      {{"--headless", "--levels", "0"}, "--levels"},
      {{"--level", "3000000000"}, "--level"},
      {{"--level", "two"}, "--level"},
      {{"--data-dir="}, "--data-dir"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--frames", "10"}, "--frames works only with --headless or --screenshot"},
      {{"--autoplay"}, "--autoplay"},
      {{"--seconds", "3"}, "--seconds works only with --headless"},
      {{"--trace", "t.jsonl"}, "--trace"},
      {{"--screenshot", "s.png", "--levels", "2"}, "--levels"},
      {{"--headless", "--screenshot", "s.png"}, "choose one"},
      {{"--headless", "--check-levels"}, "choose one"},
      {{"--bench-render", "--headless"}, "choose one"},
      {{"--headless", "--fullscreen"}, "--fullscreen"},
      {{"--check-levels", "--seed", "3"}, "--seed does not go with --check-levels"},
      {{"--bench-render", "--level", "2"}, "--level"},
      {{"--screenshot-scene", "win"}, "--screenshot-scene works only with --screenshot"},
      {{"--screenshot", "s.png", "--screenshot-scene", "menu"}, "'menu'"},
      {{"--selftest", "render"}, "'render'"},
      {{"--screenshot", "s.png", "--window-size", "1080"}, "--window-size"},
      {{"--screenshot", "s.png", "--window-size", "10x20"}, "--window-size"},
      {{"--screenshot", "s.png", "--window-size", "1080x-5"}, "--window-size"},
      {{"--headless", "--window-size", "540x960"}, "--window-size works only"},
      {{"--headless", "--debug-panel"}, "--debug-panel works only"},
      {{"--screenshot", "s.png", "--debug-panel"}, "--debug-panel works only"},
      {{"--selftest", "input", "--headless"}, "choose one"},
      {{"--headless", "--frames", "3", "extra"}, "'extra'"},
      {{"--rate-levels", "--seeds", "0"}, "--seeds"},
      {{"--headless", "--strict"}, "--strict works only with --check-levels"},
      {{"--generate-level", "0"}, "--generate-level"},
      {{"--generate-level", "12", "--seeds", "3"}, "only with --tune"},
      {{"--generate-level", "12", "--headless"}, "choose one"},
      {{"--generate-level", "12", "--level", "3"}, "--level does not go with --generate-level"},
      {{"--tune"}, "--tune works only with --generate-level"},
      {{"--generate-level", "12", "--layout", "moon"}, "'moon' is not a layout"},
      {{"--generate-level", "12", "--layout", "cross+waves"}, "'cross+waves' is not a layout"},
      {{"--layout", "cross"}, "--layout works only with --generate-level"},
      {{"--rate-levels", "--jobs", "x"}, "--jobs"},
      {{"--rate-levels", "--headless"}, "choose one"},
      {{"--rate-levels", "--level", "3"}, "--level does not go with --rate-levels"},
      {{"--headless", "--seeds", "3"}, "--seeds works only with --rate-levels"},
      {{"--json", "r.json"}, "--json works only with --rate-levels"},
      {{"--headless", "--autoplay", "--bot", "clever"}, "'clever'"},
      {{"--headless", "--bot", "casual"}, "--bot works only with --headless --autoplay"},
      {{"--check-levels", "a.csv", "b.csv", "--rate-levels"}, "choose one"},
  };
  for (const Case& c : cases) {
    std::string joined;
    // The rows have no label of their own, so the command line is rebuilt to identify the failing
    // one.
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    ParsedOptions p = ParseOptions(c.args);
    // Unlike the accepted cases this doesn't stop the test, so one run reports every row that goes
    // wrong.
    EXPECT_FALSE(p.ok);
    // Also fails on an empty message, since no expected text is empty; a refusal without an
    // explanation doesn't pass.
    EXPECT_NE(p.error.find(c.mentions), std::string::npos) << p.error;
  }
}

// The names are listed by hand, not taken from the parser, so a new option is checked here only
// once it has been added to the list.
TEST(OptionsTest, HelpNamesEveryOption) {
  const std::string help = HelpText();
  for (const char* name :
       {"--headless", "--seconds", "--frames", "--dt", "--seed", "--data-dir", "--save-dir",
        "--help", "--check-levels", "--autoplay", "--levels", "--level", "--trace", "--screenshot",
        "--fullscreen", "--bench-render", "--window-size", "--debug-panel", "--rate-levels",
        "--seeds", "--json", "--jobs", "--bot", "--strict", "--generate-level", "--out", "--tune",
        "--retune", "--layout", "--verbose"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
    // The usage line is a text separate from the long help, so an option has to be entered in
    // both.
    EXPECT_NE(UsageLine().find(name), std::string::npos) << name;
  }
  // Not even a newline at the end is allowed, so whoever prints the usage line has to end it.
  EXPECT_EQ(UsageLine().find('\n'), std::string::npos);
}

}  // namespace
