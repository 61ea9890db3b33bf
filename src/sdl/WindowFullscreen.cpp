// The window's true size and the full screen toggle (F11).
//
// SDL records the size it asked for when it makes a window full screen,
// whether or not a window manager carries that out. On a bare X server (no
// window manager, as after a resize in a plain Xvfb) nothing does: the
// window keeps its size, SDL says it is the size of the screen, and the
// picture came out at the wrong scale in a corner, with the buttons out of
// reach, until the next resize. So on X11 the size is read from the X
// server itself (XGetGeometry, from the libX11 that SDL has loaded), and a
// full screen request that no window manager honours becomes a borderless
// window over the whole display instead.


#include "sdl/WindowInternal.h"
#include "sdl/X11Size.h"

namespace {
constexpr double kFullscreenCheckSeconds = 0.4;
}  // namespace

bool GameWindow::RealSize(int& w, int& h) const {
  int x = 0, y = 0;
  return X11WindowGeometry(window, x, y, w, h);
}

void GameWindow::ToggleFullscreen() {
  if (borderlessFull) {
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowedW, windowedH);
    SDL_SetWindowPosition(window, windowedX, windowedY);
    borderlessFull = false;
  } else if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
    SDL_SetWindowFullscreen(window, 0);
  } else {
    SDL_GetWindowPosition(window, &windowedX, &windowedY);
    SDL_GetWindowSize(window, &windowedW, &windowedH);
    X11WindowGeometry(window, windowedX, windowedY, windowedW, windowedH);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullscreenCheckAt = SDL_GetTicks() / 1000.0 + kFullscreenCheckSeconds;
  }
  UpdateSize();
}

void GameWindow::CheckFullscreen() {
  if (fullscreenCheckAt < 0 || SDL_GetTicks() / 1000.0 < fullscreenCheckAt) return;
  fullscreenCheckAt = -1;
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
  SDL_Rect bounds;
  int w = 0, h = 0;
  if (!RealSize(w, h) || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0)
    return;
  // Only a window left exactly as it was means nobody acted on the request
  // (a window manager may still be on its way to the full screen).
  if (w != windowedW || h != windowedH || (w == bounds.w && h == bounds.h)) return;
  Log::Info("window: no window manager took the full screen; a borderless window covers the display");
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
  borderlessFull = true;
  UpdateSize();
}
