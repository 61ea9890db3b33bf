#pragma once
// The interface model. Interface elements are scene objects with a UiElement,
// under a root object that has a UiElement too (a canvas). Positions are
// pixels from the parent's centre, so a top-level element at (0, 0) sits in
// the screen's centre. Elements later in the hierarchy are drawn over
// earlier ones.

#include "platform/Math.h"

class SceneObject;

namespace Ui {
/// Screen rectangle of an element (pixels, bottom-left origin): centre and size,
/// with its ancestors' positions and scales applied.
void ScreenRect(const SceneObject& element, Vec2& center, Vec2& size);
/// The top-most shown element that catches the pointer at a screen position,
/// over all canvases, or null.
SceneObject* HitTest(Vec2 screen);
/// The same, within one canvas only.
SceneObject* HitTest(const SceneObject& canvas, Vec2 screen);
/// Pixel position of a screen point relative to the screen's centre.
Vec2 FromScreen(Vec2 screen);
/// Runs button clicks for this frame's pointer (called by the scene after
/// the pointer is latched): a press and a release over the same element with
/// an onClick handler calls it.
void ProcessClicks();
}  // namespace Ui
