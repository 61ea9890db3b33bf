#pragma once
// Keeps an interface element of the top bar (level label, sound switch,
// settings gear, the skin screen's title and close button) at its distance
// from the top edge. The layout is made for 540 by 960; a taller phone
// screen shows more layout pixels above and below it, and without this the
// top bar would float down towards the map.

#include "platform/Component.h"
#include "platform/Math.h"

class TopAnchor : public ComponentOf<TopAnchor> {
 public:
  void Start() override;
  void Update(float dt) override;

  /// The element's place in the 540 by 960 layout (taken at start).
  Vec3 home{0, 0, 0};

 private:
  void Place();
};
