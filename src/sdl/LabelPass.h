#pragma once
// The label pass: texts that stand in the world (the troop count over each
// building), placed where their object lands on the screen, drawn over the
// world and under every screen of the interface.

#include "platform/Engine.h"
#include "sdl/RenderFrame.h"
#include "sdl/UiBatch.h"

class LabelPass {
 public:
  LabelPass(RenderFrame& frame, const Font& font) : frame_(frame), batch_(font, frame.stats) {}
  /// Adds the label `l` of the world object `o` (nothing when it lies
  /// outside the view).
  void Add(const SceneObject& o, const TextLabel& l);
  UiBatch& batch() { return batch_; }

 private:
  RenderFrame& frame_;
  UiBatch batch_;
};
