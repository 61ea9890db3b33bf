/*
 * Asks the X server for a window's geometry through a function looked up at run time, so the
 * program needs no link to libX11; without SDL's X11 driver the answer is false.
 */
#include "sdl/X11Size.h"

#include <SDL.h>
#include <SDL_syswm.h>

bool X11WindowGeometry(SDL_Window* window, int& x, int& y, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
  using GetGeometryFn = int (*)(Display*, ::Window, ::Window*, int*, int*, unsigned*, unsigned*,
                                unsigned*, unsigned*);
  // Looked up on the first call only; a failed lookup is kept as null too.
  static GetGeometryFn geometry = [] {
    void* lib = SDL_LoadObject("libX11.so.6");
    return lib ? reinterpret_cast<GetGeometryFn>(SDL_LoadFunction(lib, "XGetGeometry")) : nullptr;
  }();
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the version is filled in first.
  SDL_VERSION(&info.version);
  if (!window || !geometry || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return false;
  ::Window root = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                &border, &depth))
    return false;
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return w > 0 && h > 0;
#else
  (void)window;
  (void)x;
  (void)y;
  (void)w;
  (void)h;
  return false;
#endif
}
