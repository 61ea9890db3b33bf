#pragma once
// How finely the world is drawn. On a software GL every pixel of the world
// costs the CPU, and a crowded fight can run long; the world may then be
// drawn at a lower resolution and scaled up while the interface (texts,
// buttons, troop counts) stays sharp. The choice is a setting, the
// environment variable TINTWAR_WORLD_SCALE: "auto" (the default) lowers the
// resolution step by step while frames run long on a software GL and raises
// it again once they are quick; a number from 0.25 to 1 fixes the scale (1:
// full resolution always).
//
// A lower resolution only saves the GL's work (the pixels it fills), so auto
// steps down only while the GL holds the frames back: while the renderer
// waits a good share of each frame for the GL to finish the one before. A
// frame that is long for the CPU's own work (a big army stepped and walked)
// keeps its resolution, as a lower one would look worse and gain nothing.
// And a step down must pay: when the frames at the lower scale are not
// clearly quicker than before it (on llvmpipe the scaling up can cost what
// the pixels saved), the step is taken back and not tried again for a while.
//
// No GL here: the renderer hands it the time between drawn frames and the
// time it waited for the GL, and draws the world at the scale it answers.

#include <algorithm>
#include <cstdlib>
#include <string>

class WorldScale {
 public:
  static constexpr float kSteps[] = {1.0f, 0.75f, 0.5f};
  /// Frames slower than this on average (seconds) lower the scale a step...
  static constexpr double kSlow = 1.0 / 50;
  /// ...when they stay slow this many frames in a row.
  static constexpr int kSlowFrames = 30;
  /// A frame waits for the GL when the renderer spends more than this share
  /// of it (on average) waiting for the frame before to be drawn.
  static constexpr double kFillShare = 0.2;
  /// Frames quicker than this raise it a step when they stay quick this many
  /// frames in a row (the scale lowered, the frame is much quicker than at
  /// the scale above, hence the wide margin).
  static constexpr double kQuick = 1.0 / 150;
  static constexpr int kQuickFrames = 240;
  /// Longer gaps are stalls (a pause, a window being moved), not slow
  /// frames, and are not counted.
  static constexpr double kStall = 0.25;
  /// After a step down, this many frames are timed at the new scale; unless
  /// their average is at most kGain of the average before the step, the
  /// step is taken back and no step down is tried for kRetryFrames frames.
  static constexpr int kJudgeFrames = 60;
  static constexpr double kGain = 0.9;
  static constexpr int kRetryFrames = 1800;

  /// Reads the setting's text (null or empty: auto); false, with the
  /// setting left at auto, when the text is neither "auto" nor a number in
  /// [0.25, 1].
  bool Parse(const char* text) {
    automatic_ = true;
    step_ = 0;
    fixed_ = 1;
    if (!text || !*text || std::string(text) == "auto") return true;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 0.25 && v <= 1.0)) return false;
    automatic_ = false;
    fixed_ = float(v);
    return true;
  }
  /// A fixed scale (clamped to [0.25, 1]).
  void Fix(float scale) {
    automatic_ = false;
    fixed_ = std::clamp(scale, 0.25f, 1.0f);
  }
  bool automatic() const { return automatic_; }
  /// Whether the GL draws in software; only then does auto lower the scale.
  void SetSoftware(bool software) { software_ = software; }

  /// Called once a drawn frame with the seconds since the previous one and
  /// the seconds the previous one waited for the GL; returns the scale to
  /// draw this frame's world at.
  float Frame(double seconds, double waited) {
    if (!automatic_) return fixed_;
    if (!software_ || !(seconds >= 0) || seconds > kStall) return kSteps[step_];
    if (!(waited >= 0)) waited = 0;
    const bool first = average_ <= 0;
    average_ = first ? seconds : average_ * 0.9 + seconds * 0.1;
    waited_ = first ? waited : waited_ * 0.9 + waited * 0.1;
    slow_ = average_ > kSlow && waited_ > kFillShare * average_ ? slow_ + 1 : 0;
    quick_ = average_ < kQuick ? quick_ + 1 : 0;
    constexpr int kLast = int(sizeof kSteps / sizeof kSteps[0]) - 1;
    if (hold_ > 0) --hold_;
    if (judging_ > 0 && --judging_ == 0 && average_ > before_ * kGain) {
      --step_;
      Restart();
      hold_ = kRetryFrames;
    } else if (slow_ >= kSlowFrames && step_ < kLast && judging_ == 0 && hold_ == 0) {
      before_ = average_;
      ++step_;
      Restart();
      judging_ = kJudgeFrames;
    } else if (quick_ >= kQuickFrames && step_ > 0) {
      --step_;
      Restart();
    }
    return kSteps[step_];
  }
  float scale() const { return automatic_ ? kSteps[step_] : fixed_; }

 private:
  void Restart() {
    slow_ = quick_ = 0;
    average_ = waited_ = 0;
  }

  bool automatic_ = true;
  bool software_ = false;
  float fixed_ = 1;
  int step_ = 0;
  int slow_ = 0, quick_ = 0;
  double average_ = 0, waited_ = 0;
  int judging_ = 0;  // frames left to time after a step down
  int hold_ = 0;     // frames left before a step down may be tried again
  double before_ = 0;
};
