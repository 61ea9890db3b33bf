/*
 * Begin redirects drawing into an offscreen framebuffer, and End stretches the part that was used
 * onto the window's own. End works from the sizes Begin stored, so it belongs only after a Begin
 * that returned true.
 */
#include "sdl/WorldTarget.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

bool WorldTarget::Begin(int w, int h, float scale) {
  if (failed_) return false;
  // Rounded to the nearest pixel, never below 1: a width of 1001 at scale 0.75 gives 751, and a
  // width of 0 still gives 1.
  usedW_ = std::max(1, int(std::lround(w * scale)));
  usedH_ = std::max(1, int(std::lround(h * scale)));
  windowW_ = w;
  windowH_ = h;
  if (!framebuffer_) {
    gl.GenFramebuffers(1, &framebuffer_);
    gl.GenRenderbuffers(1, &colour_);
    gl.GenRenderbuffers(1, &depth_);
  }
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // The storage grows to the largest size asked for and is then reused;
  // a smaller frame draws into its lower left part.
  if (usedW_ > targetW_ || usedH_ > targetH_) {
    // Each side grows on its own: 800 by 600 followed by 600 by 800 leaves 800 by 800, which then
    // holds both.
    targetW_ = std::max(targetW_, usedW_);
    targetH_ = std::max(targetH_, usedH_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, targetW_, targetH_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, targetW_, targetH_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("renderer: no offscreen target for the world; drawn at full resolution");
      // Remembered for good, so later calls return at once without trying or logging again.
      failed_ = true;
      gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
  }
  gl.Viewport(0, 0, usedW_, usedH_);
  return true;
}

void WorldTarget::End() {
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Only colour is copied; GL allows linear filtering for no depth blit.
  gl.BlitFramebuffer(0, 0, usedW_, usedH_, 0, 0, windowW_, windowH_, GL_COLOR_BUFFER_BIT,
                     GL_LINEAR);
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.Viewport(0, 0, windowW_, windowH_);
}
