#pragma once
// Frame clock, screen size and application settings. Time comes only from
// the frame time handed to each frame, never from a wall clock.

namespace Time {
/// Seconds of the current frame (capped at 1/3 s).
float deltaTime();
/// Seconds since the engine started (sum of frame times).
double time();
/// Number of frames stepped so far (the current frame's number during a step).
long frameCount();
}  // namespace Time

namespace Application {
void SetTargetFrameRate(int fps);
int targetFrameRate();
}  // namespace Application

namespace Screen {
/// Screen size in pixels; the headless driver reports 540 by 960.
int width();
int height();
void SetSize(int w, int h);  // called by the drivers
}  // namespace Screen
