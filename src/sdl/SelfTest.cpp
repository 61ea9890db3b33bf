// `tintwar --selftest input`: pushes the events a mouse, a finger and SDL's
// own touch-made mouse events would send through the window's real event
// handling, and prints what the pointer received. The tests run it with
// SDL_VIDEODRIVER=offscreen; a touch must count once, not twice.

#include <SDL.h>

#include <cstdio>

#include "platform/Engine.h"
#include "sdl/Renderer.h"
#include "sdl/WindowInternal.h"

namespace {

void Push(const SDL_Event& e) {
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

SDL_Event Mouse(Uint32 type, Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

}  // namespace

int RunSelfTest(const WindowOptions& o) {
  if (o.selfTest != "input") {
    std::fprintf(stderr, "selftest: unknown test \"%s\" (input)\n", o.selfTest.c_str());
    return 2;
  }
  GameWindow win;
  if (!win.Create("tintwar", o.width, o.height, false, false)) return 1;
  PointerInput input;
  Pointer::Reset();

  // A mouse click at the window's centre.
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 0, win.windowW / 2, win.windowH / 2));
  Push(Mouse(SDL_MOUSEMOTION, 0, win.windowW / 2 + 10, win.windowH / 2));
  Push(Mouse(SDL_MOUSEBUTTONUP, 0, win.windowW / 2 + 10, win.windowH / 2));
  // A touch near the top left, with the mouse events a platform may make
  // from it; a second finger meanwhile must not take the pointer over.
  Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, win.windowW / 4, win.windowH / 4));
  Push(Finger(SDL_FINGERDOWN, 8, 0.75f, 0.75f));
  Push(Finger(SDL_FINGERMOTION, 7, 0.3f, 0.25f));
  Push(Mouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, win.windowW * 3 / 10, win.windowH / 4));
  Push(Finger(SDL_FINGERUP, 8, 0.75f, 0.75f));
  Push(Finger(SDL_FINGERUP, 7, 0.3f, 0.25f));
  Push(Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, win.windowW * 3 / 10, win.windowH / 4));

  SDL_Event e;
  Vec2 firstDown{-1, -1};
  bool sawDown = false;
  while (SDL_PollEvent(&e)) {
    const int before = input.downs;
    input.Handle(e, win);
    if (input.downs > before && !sawDown) {
      Scene::Current().Step(1.0f / 60);  // latch the first press
      firstDown = Pointer::position();
      sawDown = true;
    }
  }
  Scene::Current().Step(1.0f / 60);
  const Vec2 last = Pointer::position();
  std::printf("screen %d %d\n", win.screenW, win.screenH);
  std::printf("downs %d moves %d ups %d\n", input.downs, input.moves, input.ups);
  std::printf("first %.1f %.1f\n", firstDown.x, firstDown.y);
  std::printf("last %.1f %.1f\n", last.x, last.y);
  return 0;
}
