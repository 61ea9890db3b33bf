#pragma once
// The size of a window as the X server has it (XGetGeometry, through the
// libX11 that SDL has loaded). Kept apart: the X11 headers define names
// (Time, Screen, None) that the game's own headers use.

struct SDL_Window;

/// True with the place (from its parent's corner) and the size in pixels
/// when the window is an X11 window.
bool X11WindowGeometry(SDL_Window* window, int& x, int& y, int& w, int& h);
