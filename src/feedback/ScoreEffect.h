#pragma once
// A pop-up that rises 350 units along y over one second (sine ease-out) and
// then removes itself. Placed on pop-up templates.

#include "platform/Component.h"

class ScoreEffect : public ComponentOf<ScoreEffect> {
 public:
  void Start() override;
};
