#pragma once
// The interface pass: every shown element of the interface in hierarchy
// order (pictures from one atlas, plain coloured rectangles, texts), laid
// out on the game's screen and stretched over the drawable, and drawn in one
// call together with the world labels, which go first so that every screen
// of the interface lies over them (only the elements marked
// underWorldLabels, the drag arrow, go before the labels).

#include <string>

#include "platform/Engine.h"
#include "sdl/Font.h"
#include "sdl/PictureAtlas.h"
#include "sdl/RenderFrame.h"
#include "sdl/StreamBuffer.h"
#include "sdl/UiBatch.h"

class InterfacePass {
 public:
  InterfacePass(RenderFrame& frame, const Font& font)
      : frame_(frame), batch_(font, frame.stats), under_(font, frame.stats) {}
  /// Compiles the pass's shaders, makes its buffer and the picture atlas,
  /// and uploads the font's glyph atlas (an empty one when no font loaded).
  bool Init(std::string& error);

  /// Adds the interface object `o` and its shown children; `rotation` is
  /// the summed turn of its interface parents, in degrees.
  void Add(const SceneObject& o, float rotation);
  /// Draws the world labels of `labels` and then the interface, in one call,
  /// and empties both.
  void Draw(UiBatch& labels);
  /// Forgets what was added.
  void Reset() {
    batch_.vertices.clear();
    under_.vertices.clear();
  }

 private:
  /// An element's rectangle in drawable pixels (Ui::ScreenRect works in
  /// layout pixels).
  void ScreenRect(const SceneObject& o, Vec2& c, Vec2& s) const;
  void AddElement(const SceneObject& o, const UiElement& e, float rotation);
  void AddLabel(const SceneObject& o, const TextLabel& l);

  RenderFrame& frame_;
  UiBatch batch_;
  UiBatch under_;  // elements drawn under the world labels (the drag arrow)
  PictureAtlas pictures_;
  GLuint program_ = 0, vao_ = 0, fontTex_ = 0;
  GLint uScreen_ = -1;
  GLint uPicturesV_ = -1;
  StreamBuffer buffer_;
};
