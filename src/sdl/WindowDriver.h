#pragma once
// The windowed driver: an SDL2 window with an OpenGL 3.3 core context (GLES
// 3.0 where 3.3 core is missing), mouse and touch feeding the one pointer,
// a fixed 1/60 s game step with capped catch-up, drawing of the scene after
// every step, SDL_mixer sound and haptics. Also the screenshot and render
// benchmark modes. main() calls RunWindowed when the game runs in a window.
//
// This header includes no SDL or GL header, so main.cpp and the app layer
// can include it freely.

#include <string>

struct WindowOptions {
  bool fullscreen = false;
  int width = 540;  // window size in screen points (portrait 9:16)
  int height = 960;
  unsigned seed = 0;  // random seed (applied by the caller or by RunWindowed when hasSeed)
  bool hasSeed = false;
  std::string dataFolder;  // read-only data folder ("data" beside the executable when empty)
  std::string saveFolder;  // store folder (DefaultSaveFolder() when empty)

  // Screenshot mode: render `frames` frames, write the last as a PNG, quit.
  std::string screenshotFile;  // empty: normal play
  int frames = 120;
  int level = 0;          // level to open (0: the stored level)
  bool autoplay = false;  // the player bot plays while frames run
  /// Which screen to shoot: one of kScreenshotScenes (app/Options.h; empty:
  /// whatever the frames reach on their own).
  std::string screenshotScene;
  /// F1 (and a tap just above the level label) toggles the debug panel.
  bool debugPanel = false;

  // Render benchmark (RenderBench.cpp): soldiers marching at 720x1280, from
  // none to 10,000, on every core and on two; prints frames a second, draw
  // calls, peak memory and the start-up time.
  bool benchRender = false;

  /// Self-test of the event handling for the tests ("input": synthetic
  /// mouse, touch and touch-made mouse events; prints what the pointer got).
  std::string selfTest;
};

/// Runs the game in a window until the player closes it (or the screenshot
/// or benchmark is done). Returns the process exit code.
int RunWindowed(const WindowOptions& options);

/// The per-user folder for the store (SDL_GetPrefPath), ending in a slash.
std::string DefaultSaveFolder();
