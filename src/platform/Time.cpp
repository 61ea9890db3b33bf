/*
 * Holds the frame clock, pacing settings and screen size in plain globals; time stands still
 * between BeginFrame calls.
 */
#include "platform/Time.h"

namespace {
float gDelta = 0;
double gTime = 0;
long gFrames = 0;
int gTargetFps = 60;
int gStepsPerTick = 1;
int gWidth = 540;
int gHeight = 960;
}  // namespace

namespace Time {
float deltaTime() { return gDelta; }
double time() { return gTime; }
long frameCount() { return gFrames; }
float CapFrameTime(float dt) {
  if (!(dt > 0)) return 0;  // also catches NaN
  return dt > kMaxFrameTime ? kMaxFrameTime : dt;
}
void BeginFrame(float dt) {
  // Stored as given: the clamp is CapFrameTime's, applied beforehand.
  gDelta = dt;
  gTime += dt;
  // Counted at the start, so the first frame after ResetClock is number 1.
  ++gFrames;
}
void ResetClock() {
  gDelta = 0;
  gTime = 0;
  gFrames = 0;
}
}  // namespace Time

namespace Application {
void SetTargetFrameRate(int fps) { gTargetFps = fps; }
int targetFrameRate() { return gTargetFps; }
// Clamped: 0 becomes 1, 7 becomes 4.
void SetStepsPerTick(int steps) { gStepsPerTick = steps < 1 ? 1 : (steps > 4 ? 4 : steps); }
int stepsPerTick() { return gStepsPerTick; }
}  // namespace Application

namespace Screen {
int width() { return gWidth; }
int height() { return gHeight; }
void SetSize(int w, int h) {
  // At least 1, so an aspect ratio never divides by zero.
  gWidth = w > 0 ? w : 1;
  gHeight = h > 0 ? h : 1;
}
}  // namespace Screen
