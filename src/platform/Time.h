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

/// Longest frame time a frame may take, in seconds (a long stall is cut).
inline constexpr float kMaxFrameTime = 1.0f / 3.0f;
/// Engine use: a frame time clamped to 0..kMaxFrameTime.
float CapFrameTime(float dt);
/// Engine use (Scene::Step): starts a frame of dt seconds (already capped).
void BeginFrame(float dt);
/// Engine use (Scene::Reset): back to time 0, frame 0.
void ResetClock();
}  // namespace Time

namespace Application {
void SetTargetFrameRate(int fps);
int targetFrameRate();
/// Game steps the window runs for each fixed step of real time (1 to 4): 2
/// while the player's x2 speed is on, 1 otherwise. Every step keeps the
/// fixed frame time, so a faster game plays exactly as a normal one. The
/// headless driver ignores it: a headless run never goes faster.
void SetStepsPerTick(int steps);
int stepsPerTick();
}  // namespace Application

namespace Screen {
/// Screen size in pixels; the headless driver reports 540 by 960.
int width();
int height();
void SetSize(int w, int h);  // called by the drivers
}  // namespace Screen
