#pragma once
// The headless driver: no window, no GPU, a fixed frame time and scripted
// pointer input. Tests, benchmarks and `tintwar --headless` run the game
// through it; the screen is a virtual 540 by 960 portrait screen.

#include <deque>
#include <functional>
#include <vector>

#include "platform/Math.h"

class HeadlessDriver {
 public:
  explicit HeadlessDriver(float frameTime = 1.0f / 60.0f);

  /// Runs one frame (pointer events queued for it are fed first).
  void Frame();
  /// Runs n frames.
  void Frames(int n);
  /// Runs frames until at least `seconds` of frame time have passed.
  void RunSeconds(float seconds);
  /// Runs frames until pred() is true or maxFrames have run; true if it held.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames);

  // Scripted pointer: each call queues events for the next frame.
  void Press(Vec2 screen);
  void Move(Vec2 screen);
  void Release(Vec2 screen);
  /// A whole gesture over several frames: press at `from`, move to `to` in
  /// `steps` frames, release at `to` in the frame after.
  void Drag(Vec2 from, Vec2 to, int steps = 5);
  /// Press and release at one point over two frames (a tap or button click).
  void Tap(Vec2 screen);

  float frameTime() const { return frameTime_; }
  long frames() const { return frames_; }

 private:
  struct Event {
    enum Kind { Down, Move, Up } kind;
    Vec2 at;
  };
  /// Events per coming frame; the front is the next frame.
  std::vector<Event>& slot(size_t framesAhead);

  float frameTime_;
  long frames_ = 0;
  std::deque<std::vector<Event>> queued_;
};
