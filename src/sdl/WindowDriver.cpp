#include "sdl/WindowDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerBot.h"
#include "flow/GameManage.h"
#include "flow/GameReset.h"
#include "flow/GameScene.h"
#include "flow/GameStart.h"
#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"
#include "sdl/Audio.h"
#include "sdl/Gl.h"
#include "sdl/HapticsDevice.h"
#include "sdl/Renderer.h"
#include "sdl/Screenshot.h"
#include "sdl/WindowInternal.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "web/WebPage.h"
#endif

namespace {

constexpr double kStep = 1.0 / 60.0;  // the game's fixed frame time
constexpr int kMaxStepsPerFrame = 4;  // catch-up cap after a stall

}  // namespace

// ---------------------------------------------------------------- window

bool GameWindow::Create(const std::string& title, int w, int h, bool fullscreen, bool vsync,
                        const std::function<void()>& sized) {
  // A touch must reach the game once: as a finger event, never also as a
  // synthetic mouse event (and a mouse never as a synthetic touch).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("window: cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Desktop GL 3.3 core first; GLES 3.0 where that is not offered (phones,
  // some EGL set-ups).
  struct Attempt {
    int profile, major, minor;
    bool es;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                              {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
  bool sizeTold = false;
  // TINTWAR_GLES=1 skips desktop GL, to try the phones' path on a desktop.
  const char* forceEs = SDL_getenv("TINTWAR_GLES");
  for (const Attempt& a : attempts) {
    if (forceEs && forceEs[0] == '1' && !a.es) continue;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              flags);
    if (!window) continue;
    // The size is the window's, whichever context it gets (a second attempt
    // makes a window of the same size): it is read and told once.
    if (!sizeTold) {
      UpdateSize();
      sizeTold = true;
      if (sized) sized();
    }
    context = SDL_GL_CreateContext(window);
    if (context) {
      gl.es = a.es;
      break;
    }
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (!window || !context) {
    Log::Error(std::string("window: no OpenGL 3.3 or GLES 3.0 context: ") + SDL_GetError());
    return false;
  }
  std::string missing;
  if (!gl.Load(missing)) {
    Log::Error("window: the GL driver lacks " + missing);
    return false;
  }
  vsyncOn = vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync) SDL_GL_SetSwapInterval(0);
  const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
  Log::Info(std::string("window: ") + (gl.es ? "GLES " : "GL ") + (version ? version : "?") +
            " on " + (renderer ? renderer : "?"));
  return true;
}

GameWindow::~GameWindow() {
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}

void GameWindow::UpdateSize() {
  SDL_GetWindowSize(window, &windowW, &windowH);
  SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
  // Where SDL can be wrong about it (a full screen request nobody carried
  // out), the windowing system's own size; there it has no pixel density
  // of its own, so the drawable is the window.
  if (int w = 0, h = 0; RealSize(w, h) && (w != windowW || h != windowH))
    windowW = drawableW = w, windowH = drawableH = h;
  drawableW = std::max(drawableW, 1);
  drawableH = std::max(drawableH, 1);
  windowW = std::max(windowW, 1);
  windowH = std::max(windowH, 1);
  // The game sees a screen of "layout pixels": the 540 by 960 reference
  // layout fits it exactly along its tighter side, whatever the window's
  // size or pixel density. So the interface, the drag arrow and the hand
  // (which place themselves in screen pixels) scale with the window together.
  scale = std::min(drawableW / float(kReferenceWidth), drawableH / float(kReferenceHeight));
  if (!(scale > 0)) scale = 1;
  screenW = std::max(1, int(std::lround(drawableW / scale)));
  screenH = std::max(1, int(std::lround(drawableH / scale)));
  Screen::SetSize(screenW, screenH);
}

// ---------------------------------------------------------------- input

Vec2 PointerInput::FromWindow(const GameWindow& w, float x, float y) const {
  // Window points, y down -> layout pixels, y up.
  return {x * w.screenW / float(w.windowW), w.screenH - y * w.screenH / float(w.windowH)};
}

Vec2 PointerInput::FromTouch(const GameWindow& w, float nx, float ny) const {
  return {nx * w.screenW, (1 - ny) * w.screenH};
}

bool PointerInput::Handle(const SDL_Event& e, const GameWindow& w) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      if (finger_ || mouseDown_) return false;
      mouseDown_ = true;
      SDL_CaptureMouse(SDL_TRUE);
      Pointer::FeedDown(FromWindow(w, float(e.button.x), float(e.button.y)));
      ++downs;
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) return false;
      Pointer::FeedMove(FromWindow(w, float(e.motion.x), float(e.motion.y)));
      ++moves;
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      if (!mouseDown_) return false;
      mouseDown_ = false;
      SDL_CaptureMouse(SDL_FALSE);
      Pointer::FeedUp(FromWindow(w, float(e.button.x), float(e.button.y)));
      ++ups;
      return true;
    case SDL_FINGERDOWN:
      // One pointer: the first finger down drives it until it lifts.
      if (finger_ || mouseDown_) return false;
      finger_ = true;
      fingerId_ = e.tfinger.fingerId;
      Pointer::FeedDown(FromTouch(w, e.tfinger.x, e.tfinger.y));
      ++downs;
      return true;
    case SDL_FINGERMOTION:
      if (!finger_ || e.tfinger.fingerId != fingerId_) return false;
      Pointer::FeedMove(FromTouch(w, e.tfinger.x, e.tfinger.y));
      ++moves;
      return true;
    case SDL_FINGERUP:
      if (!finger_ || e.tfinger.fingerId != fingerId_) return false;
      finger_ = false;
      Pointer::FeedUp(FromTouch(w, e.tfinger.x, e.tfinger.y));
      ++ups;
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- pause

void PauseState::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          unfocused = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          unfocused = false;
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background = true;
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      background = false;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- the game

namespace {

void SetUpFolders(const WindowOptions& o, bool keepStoreInMemory) {
  if (!o.dataFolder.empty()) {
    DataFiles::SetFolder(o.dataFolder);
  } else if (DataFiles::Folder().empty()) {
    char* base = SDL_GetBasePath();
    DataFiles::SetFolder(std::string(base ? base : "./") + "data");
    SDL_free(base);
  }
  if (!o.saveFolder.empty())
    Store::Open(o.saveFolder);
  else if (!keepStoreInMemory)
    Store::Open(DefaultSaveFolder());
}

// Everything a game in the window keeps from one drawn frame to the next.
struct PlayLoop {
  GameWindow win;
  Renderer renderer;
  Audio audio;
  HapticsDevice haptics;
  GameSceneRefs refs;
  PointerInput input;
  PauseState pause;
  double acc = 0;
  Uint64 last = 0;
  double freq = 1;
  bool debugPanel = false;  // F1 toggles the designers' debug panel
  int framesDrawn = 0;
  // Called after each frame is handed to the GL; false ends the loop.
  std::function<bool(int framesDrawn)> afterFrame;

  /// Opens the window and starts the game; the game's first step has run
  /// when it returns, so that the first frame shows the start screen.
  bool Start(const WindowOptions& o);
  /// Handles the events, steps the game and draws one frame; false once the
  /// player has closed the window.
  bool Frame();
  /// The sound device and the rumble, opened once the first frame is shown:
  /// the first frame plays no sound (the music starts in the game's first
  /// step, and Audio::Update picks it up), and opening them takes a while.
  void OpenDevices();
};

bool PlayLoop::Start(const WindowOptions& o) {
  // The folders first: the game's part of the start reads the data and the
  // store while the GL starts (GameStart.h).
  SetUpFolders(o, false);
  GameStart game;
  GameStart::Plan plan;
  plan.level = o.level;
  plan.debugPanel = o.debugPanel;
  if (o.hasSeed) plan.seed = o.seed;
  plan.firstStep = float(kStep);
  game.Begin(plan);
  if (!win.Create("tintwar", o.width, o.height, o.fullscreen, true, [&] { game.SizeKnown(); }))
    return false;
  std::string error;
  if (!renderer.Init(error)) {
    Log::Error("renderer: " + error);
    return false;
  }
  refs = game.Finish();
  debugPanel = o.debugPanel;
  last = SDL_GetPerformanceCounter();
  freq = double(SDL_GetPerformanceFrequency());
  return true;
}

void PlayLoop::OpenDevices() {
  audio.Open();
  haptics.Open();
}

bool PlayLoop::Frame() {
  if (framesDrawn == 1) OpenDevices();
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    const bool wasAway = pause.Paused();
    pause.Handle(e);
    // Hidden or out of focus during a fight: it comes back to the pause menu.
    if (pause.Paused() && !wasAway && refs.manage) refs.manage->OnAppAway();
    if (!pause.Paused()) input.Handle(e, win);
    switch (e.type) {
      case SDL_QUIT:
        running = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          win.UpdateSize();
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11) win.ToggleFullscreen();
        if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && refs.manage)
          refs.manage->OnBack();
        if (e.key.keysym.sym == SDLK_F1 && debugPanel && refs.manage)
          refs.manage->ToggleDebugPanel();
        break;
      case SDL_CONTROLLERDEVICEADDED:
        haptics.OnControllerAdded(e.cdevice.which);
        break;
      default:
        break;
    }
  }
  const Uint64 now = SDL_GetPerformanceCounter();
  const double real = double(now - last) / freq;
  last = now;
  audio.SetPaused(pause.Paused());
  if (pause.Paused()) {
    // The fight stands still; nothing is stepped while the game is away.
    acc = 0;
    if (pause.minimised || pause.background) {
#ifndef __EMSCRIPTEN__
      SDL_WaitEventTimeout(nullptr, 100);
#endif
      return running;
    }
  } else {
    acc += std::min(real, 0.25);
    int steps = 0;
    while (acc >= kStep && steps < kMaxStepsPerFrame) {
      // The x2 speed runs more game steps, each of the same frame time.
      for (int k = 0; k < Application::stepsPerTick(); ++k) Scene::Current().Step(float(kStep));
      acc -= kStep;
      ++steps;
    }
    if (steps == kMaxStepsPerFrame) acc = 0;  // too slow: drop the backlog
  }
  audio.Update();
  win.CheckFullscreen();
  win.UpdateSize();
  renderer.Draw(win.drawableW, win.drawableH, win.screenW, win.screenH);
  SDL_GL_SwapWindow(win.window);
  ++framesDrawn;
  if (afterFrame && !afterFrame(framesDrawn)) return false;
#ifndef __EMSCRIPTEN__
  // The browser calls each frame at its own pace, so only here a frame
  // waits out its time when there is no vertical sync.
  if (!win.vsyncOn) {
    const double spent = double(SDL_GetPerformanceCounter() - now) / freq;
    if (spent < kStep) SDL_Delay(Uint32((kStep - spent) * 1000));
  }
#endif
  return running;
}

}  // namespace

int RunPlay(const WindowOptions& o, const std::function<bool(int)>& afterFrame) {
#ifdef __EMSCRIPTEN__
  // The page's frames call the loop, so it must outlive this function: the
  // browser never returns here, and the stack is reused once main has left.
  static PlayLoop* loop = new PlayLoop;
  loop->afterFrame = afterFrame;
  if (!loop->Start(o)) return 1;
  WebPage::GameStarted(loop->win, loop->refs);
  emscripten_set_main_loop_arg([](void* p) { static_cast<PlayLoop*>(p)->Frame(); }, loop, 0, 1);
  return 0;
#else
  PlayLoop loop;
  loop.afterFrame = afterFrame;
  if (!loop.Start(o)) return 1;
  while (loop.Frame()) {
  }
  return 0;
#endif
}

std::string DefaultSaveFolder() {
  char* p = SDL_GetPrefPath("", "tintwar");
  if (!p) return "./";
  std::string s(p);
  SDL_free(p);
  return s;
}

int RunWindowed(const WindowOptions& options) {
  if (!options.selfTest.empty()) return RunSelfTest(options);
  if (options.benchRender) return RunRenderBench(options);
  if (!options.screenshotFile.empty()) return RunScreenshot(options);
  return RunPlay(options);
}

// Shared by the screenshot and benchmark modes.
bool SetUpOffscreenRun(const WindowOptions& o, GameWindow& win, Renderer& renderer, bool vsync) {
  if (!win.Create("tintwar", o.width, o.height, false, vsync)) return false;
  std::string error;
  if (!renderer.Init(error)) {
    Log::Error("renderer: " + error);
    return false;
  }
  SetUpFolders(o, true);
  return true;
}

GameSceneRefs StartWindowGame(const WindowOptions& o) {
  ResetGame();
  if (o.hasSeed) Random::Seed(o.seed);
  return BuildGameScene(o.level, o.debugPanel);
}
