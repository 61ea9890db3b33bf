#pragma once
// The one pointer (mouse or touch). Backends feed raw events at any time;
// the scene latches them in step 2 of a frame, so every component of that
// frame sees the same state. Button 0 is the only button.

#include "platform/Math.h"

namespace Pointer {
// --- what the game reads (this frame's state)
bool pressed();     // went down in this frame
bool held();        // is down in this frame (true in the press frame too)
bool released();    // went up in this frame
Vec2 position();    // pixels, (0, 0) at the bottom left

// --- what backends and scripted input write
void FeedDown(Vec2 screen);
void FeedMove(Vec2 screen);
void FeedUp(Vec2 screen);
/// Latches fed events into this frame's state (called by the scene).
void Latch();
void Reset();
}  // namespace Pointer
