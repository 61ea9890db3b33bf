#pragma once
// Pieces of the windowed driver shared by its play, screenshot, benchmark
// and self-test modes. Only src/sdl includes this.

#include <SDL.h>

#include <functional>
#include <string>

#include "flow/GameScene.h"
#include "platform/Math.h"
#include "sdl/WindowDriver.h"

class Renderer;

/// The SDL window with its GL context, and the three sizes that matter:
/// window points (mouse events), drawable pixels (the viewport) and the
/// game's screen in layout pixels (Screen::width/height).
struct GameWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool vsyncOn = false;
  int windowW = 1, windowH = 1;
  int drawableW = 1, drawableH = 1;
  int screenW = 1, screenH = 1;
  float scale = 1;  // drawable pixels per layout pixel

  /// Opens the window and its GL context. `sized`, when given, is called
  /// as soon as the window has its size (UpdateSize done), before the GL
  /// context is made.
  bool Create(const std::string& title, int w, int h, bool fullscreen, bool vsync,
              const std::function<void()>& sized = {});
  ~GameWindow();
  /// Reads the sizes again and hands the game its screen size.
  void UpdateSize();
  /// F11: full screen on or off (WindowFullscreen.cpp).
  void ToggleFullscreen();
  /// A moment after a full screen request: when no window manager carried
  /// it out, a borderless window over the display instead. Called every frame.
  void CheckFullscreen();
  /// The window's size as the windowing system has it, where SDL can be
  /// told otherwise (X11); false where SDL's own size holds.
  bool RealSize(int& w, int& h) const;

  // The full screen toggle's state.
  bool borderlessFull = false;     // full screen made as a borderless window
  double fullscreenCheckAt = -1;   // SDL seconds at which to check a request
  int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;
};

/// Mouse and touch to the one pointer. A finger drives it from its down to
/// its up; the mouse only when no finger is down. Synthetic mouse events
/// made from touches (which == SDL_TOUCH_MOUSEID) are ignored, so a touch
/// never counts twice.
class PointerInput {
 public:
  /// Feeds the pointer from one event; true when the event was used.
  bool Handle(const SDL_Event& e, const GameWindow& w);
  int downs = 0, moves = 0, ups = 0;

 private:
  Vec2 FromWindow(const GameWindow& w, float x, float y) const;
  Vec2 FromTouch(const GameWindow& w, float nx, float ny) const;
  bool mouseDown_ = false;
  bool finger_ = false;
  SDL_FingerID fingerId_ = 0;
};

/// Why the fight is paused: minimised, unfocused, or sent to the background.
struct PauseState {
  bool minimised = false, unfocused = false, background = false;
  void Handle(const SDL_Event& e);
  bool Paused() const { return minimised || unfocused || background; }
};

/// Plays in the window as a plain start does, until the player closes it or
/// `afterFrame` (called after each frame is handed to the GL, with the
/// number of frames drawn so far) returns false.
int RunPlay(const WindowOptions& o, const std::function<bool(int framesDrawn)>& afterFrame = {});
int RunScreenshot(const WindowOptions& o);
int RunRenderBench(const WindowOptions& o);
int RunSelfTest(const WindowOptions& o);
/// Window, renderer and folders for a run without a player (the store stays
/// in memory unless a save folder is given).
bool SetUpOffscreenRun(const WindowOptions& o, GameWindow& win, Renderer& renderer, bool vsync);
/// A fresh game: scene reset, seed and the scene built.
GameSceneRefs StartWindowGame(const WindowOptions& o);
