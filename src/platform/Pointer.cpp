#include "platform/Pointer.h"

namespace {
struct Fed {
  bool down = false;      // the button is down now (raw)
  bool wentDown = false;  // since the last latch
  bool wentUp = false;
  Vec2 position;
};
struct Latched {
  bool pressed = false, held = false, released = false;
  Vec2 position;
};
Fed fed;
Latched frame;
}  // namespace

namespace Pointer {
bool pressed() { return frame.pressed; }
bool held() { return frame.held; }
bool released() { return frame.released; }
Vec2 position() { return frame.position; }

void FeedDown(Vec2 screen) {
  fed.down = true;
  fed.wentDown = true;
  fed.position = screen;
}
void FeedMove(Vec2 screen) { fed.position = screen; }
void FeedUp(Vec2 screen) {
  // An up without a down (the press began outside the window) is ignored.
  if (!fed.down && !fed.wentDown) return;
  fed.down = false;
  fed.wentUp = true;
  fed.position = screen;
}

void Latch() {
  frame.pressed = fed.wentDown;
  frame.released = fed.wentUp;
  // A press and release within one frame still counts as held in that frame.
  frame.held = fed.down || fed.wentDown;
  frame.position = fed.position;
  fed.wentDown = fed.wentUp = false;
}

void Reset() {
  fed = Fed{};
  frame = Latched{};
}
}  // namespace Pointer
