#pragma once
// The interface hit test: which interface element lies under a screen
// position. One shared instance, made on first use.

#include <memory>

#include "platform/Math.h"

class SceneObject;

class ClickIsOverUI {
 public:
  static ClickIsOverUI& GetInstance();
  static void ResetInstance();

  /// True when the pointer with that id is over an interface element. There
  /// is one pointer: ids 0 (touch) and -1 (mouse) name it; others are not down.
  bool IsPointerOverUIObject(int fingerID) const;
  /// The top-most element catching the pointer at a screen position (pixels,
  /// bottom-left origin) over all canvases, or null.
  SceneObject* IsPointerOverUIObject(Vec2 screen) const;
  /// The same within one canvas only.
  SceneObject* IsPointerOverUIObject(const SceneObject& canvas, Vec2 screen) const;

  static std::unique_ptr<ClickIsOverUI> Instance;
};
