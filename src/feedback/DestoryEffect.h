#pragma once
// Removes the object it sits on two seconds after the component starts.
// Placed on short effect templates (soldier meeting and clearing smoke).

#include "platform/Component.h"

class DestoryEffect : public ComponentOf<DestoryEffect> {
 public:
  void Start() override;
  void Update(float dt) override { (void)dt; }
};
