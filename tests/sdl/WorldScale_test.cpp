// The world's resolution setting: what TINTWAR_WORLD_SCALE accepts, and how
// the automatic setting steps down while frames run long on a software GL
// because of the GL's own work, takes back a step that gains nothing, and
// goes back up once frames are quick, without reacting to a single stall.

#include "sdl/WorldScale.h"

#include <gtest/gtest.h>

namespace {

TEST(WorldScale, ReadsTheSetting) {
  struct Case {
    const char* text;
    bool ok, automatic;
    float scale;
  };
  const Case cases[] = {
      {nullptr, true, true, 1},  {"", true, true, 1},      {"auto", true, true, 1},
      {"1", true, false, 1},     {"0.5", true, false, 0.5f}, {"0.25", true, false, 0.25f},
      {"0.2", false, true, 1},   {"1.5", false, true, 1},  {"half", false, true, 1},
      {"0.5x", false, true, 1},  {"nan", false, true, 1},  {"-1", false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    WorldScale s;
    EXPECT_EQ(s.Parse(c.text), c.ok);
    EXPECT_EQ(s.automatic(), c.automatic);
    EXPECT_FLOAT_EQ(s.scale(), c.scale);
  }
}

// A machine whose frame takes `cpu` seconds of the CPU's own work plus the
// GL's `gl` at full resolution, which falls with the pixels drawn; `blit` is
// what scaling a smaller world up costs the GL. The renderer waits for the
// GL's part. Runs `frames` frames, each at the scale the one before chose,
// and returns the last scale.
struct Machine {
  double cpu, gl, blit = 0;
};
float Play(WorldScale& s, int frames, Machine m) {
  float scale = s.scale();
  for (int i = 0; i < frames; ++i) {
    const double gl = m.gl * scale * scale + (scale < 1 ? m.blit : 0);
    scale = s.Frame(m.cpu + gl, gl);
  }
  return scale;
}

TEST(WorldScale, AutomaticStepsDownWhileFramesRunLongAndUpWhenQuick) {
  WorldScale s;
  s.SetSoftware(true);
  const Machine onTime{0.008, 0.008}, crowded{0.01, 0.05}, calm{0.008, 0.004}, idle{0.002, 0.002};
  EXPECT_FLOAT_EQ(Play(s, 200, onTime), 1.0f);
  EXPECT_FLOAT_EQ(Play(s, 10, crowded), 1.0f);  // a few slow frames are not enough
  EXPECT_FLOAT_EQ(Play(s, 60, crowded), 0.75f);
  EXPECT_FLOAT_EQ(Play(s, 200, crowded), 0.5f);  // 38 ms at 75 %: a step further
  EXPECT_FLOAT_EQ(Play(s, 400, crowded), 0.5f);  // the lowest step
  EXPECT_FLOAT_EQ(Play(s, 400, calm), 0.5f);     // fine, but not quick enough to go up
  EXPECT_FLOAT_EQ(Play(s, 300, idle), 0.75f);
  EXPECT_FLOAT_EQ(Play(s, 300, idle), 1.0f);
}

TEST(WorldScale, AStepThatGainsNothingIsTakenBackAndTriedLater) {
  // Scaling the world up costs the GL about what the pixels saved.
  WorldScale s;
  s.SetSoftware(true);
  const Machine costlyBlit{0.01, 0.04, 0.02};
  EXPECT_FLOAT_EQ(Play(s, 40, costlyBlit), 0.75f);
  EXPECT_FLOAT_EQ(Play(s, WorldScale::kJudgeFrames, costlyBlit), 1.0f);
  EXPECT_FLOAT_EQ(Play(s, WorldScale::kRetryFrames - 100, costlyBlit), 1.0f);
  // Much later a crowd makes fewer pixels pay: it tries again and keeps it.
  EXPECT_FLOAT_EQ(Play(s, 400, {0.01, 0.05, 0.0}), 0.5f);
}

TEST(WorldScale, LongFramesOfTheCpusOwnWorkKeepTheResolution) {
  // A big army stepped and walked: the frames are long, but the renderer
  // hardly waits for the GL, and fewer pixels would save nothing.
  struct Case {
    double glShare;
    float scale;
  };
  const Case cases[] = {{0, 1.0f}, {0.1, 1.0f}, {0.3, 0.75f}, {0.9, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glShare);
    WorldScale s;
    s.SetSoftware(true);
    EXPECT_FLOAT_EQ(Play(s, 400, {(1 - c.glShare) / 20, c.glShare / 20}), c.scale);
  }
  // The GL starts to hold the frames back in the middle of a slow stretch:
  // counted from then on.
  WorldScale s;
  s.SetSoftware(true);
  EXPECT_FLOAT_EQ(Play(s, 100, {1.0 / 20, 0}), 1.0f);
  EXPECT_FLOAT_EQ(Play(s, 40, {1.0 / 40, 1.0 / 40}), 0.75f);
}

/// Feeds `frames` frames of `seconds` each, of which the renderer waited
/// `waited` for the GL (by default half); returns the last scale.
float Feed(WorldScale& s, int frames, double seconds, double waited = -1) {
  if (waited < 0) waited = seconds / 2;
  float scale = s.scale();
  for (int i = 0; i < frames; ++i) scale = s.Frame(seconds, waited);
  return scale;
}

TEST(WorldScale, StallsHardwareGlAndAFixedScaleChangeNothing) {
  WorldScale stalls;
  stalls.SetSoftware(true);
  EXPECT_FLOAT_EQ(Feed(stalls, 100, 0.5), 1.0f);  // a pause or a dragged window, not slow frames

  WorldScale hardware;  // a GPU: the world is always drawn at full resolution
  EXPECT_FLOAT_EQ(Feed(hardware, 100, 1.0 / 10), 1.0f);

  WorldScale fixed;
  fixed.SetSoftware(true);
  ASSERT_TRUE(fixed.Parse("0.5"));
  EXPECT_FLOAT_EQ(Feed(fixed, 100, 1.0 / 10), 0.5f);
  EXPECT_FLOAT_EQ(Feed(fixed, 400, 1.0 / 500), 0.5f);
  fixed.Fix(2);  // clamped
  EXPECT_FLOAT_EQ(fixed.scale(), 1.0f);
}

}  // namespace
