/*
 * Steps the scene at a fixed frame time and feeds it scripted pointer events. The pointer methods
 * only queue events by how many frames ahead they fall; Frame feeds the front list, drops it and
 * steps the scene, and the other run methods loop over Frame.
 */
#include "headless/HeadlessDriver.h"

#include "platform/Pointer.h"
#include "platform/Scene.h"
#include "platform/Time.h"

HeadlessDriver::HeadlessDriver(float frameTime) : frameTime_(frameTime) {
  Screen::SetSize(540, 960);
}

std::vector<HeadlessDriver::Event>& HeadlessDriver::slot(size_t framesAhead) {
  while (queued_.size() <= framesAhead) queued_.emplace_back();
  return queued_[framesAhead];
}

void HeadlessDriver::Frame() {
  if (!queued_.empty()) {
    for (const Event& e : queued_.front()) {
      switch (e.kind) {
        case Event::Down:
          Pointer::FeedDown(e.at);
          break;
        case Event::Move:
          Pointer::FeedMove(e.at);
          break;
        case Event::Up:
          Pointer::FeedUp(e.at);
          break;
      }
    }
    // Dropped before the step, so events queued from inside the step land in the next frame.
    queued_.pop_front();
  }
  Scene::Current().Step(frameTime_);
  ++frames_;
}

void HeadlessDriver::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void HeadlessDriver::RunSeconds(float seconds) {
  double done = 0;
  const double step = Time::CapFrameTime(frameTime_);
  // A step of zero would never add up to the wanted time, and the loop would not end.
  if (!(step > 0)) return;
  while (done < double(seconds) - 1e-5) {
    Frame();
    done += step;
  }
}

// pred is tested before each frame and once after the last, so a condition that already holds runs
// no frame.
bool HeadlessDriver::RunUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    Frame();
  }
  return pred();
}

void HeadlessDriver::Press(Vec2 screen) { slot(0).push_back({Event::Down, screen}); }
void HeadlessDriver::Move(Vec2 screen) { slot(0).push_back({Event::Move, screen}); }
void HeadlessDriver::Release(Vec2 screen) { slot(0).push_back({Event::Up, screen}); }

// With 5 steps the press falls in slot 0, the moves in 1 to 5 and the release in 6.
void HeadlessDriver::Drag(Vec2 from, Vec2 to, int steps) {
  if (steps < 1) steps = 1;
  slot(0).push_back({Event::Down, from});
  for (int i = 1; i <= steps; ++i) {
    const float t = float(i) / float(steps);
    slot(size_t(i)).push_back(
        {Event::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
  }
  slot(size_t(steps) + 1).push_back({Event::Up, to});
}

void HeadlessDriver::Tap(Vec2 screen) {
  slot(0).push_back({Event::Down, screen});
  slot(1).push_back({Event::Up, screen});
}
