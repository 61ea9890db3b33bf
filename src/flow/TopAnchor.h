#pragma once
// Keeps an interface element of the top bar (level label, sound switch,
// settings gear, pause button, the skin screen's title and close button) at
// its distance from the top edge; with toBottom, an element of the bottom
// bar (the fight's troop share and speed controls) at its distance from the
// bottom edge. The layout is made for 540 by 960; a taller phone screen
// shows more layout pixels above and below it, and without this the bars
// would float in towards the map. It follows the screen while the game is
// paused too.

#include "platform/Component.h"
#include "platform/Math.h"

class TopAnchor : public ComponentOf<TopAnchor> {
 public:
  TopAnchor() { runWhilePaused = true; }
  void Start() override;
  void Update(float dt) override;

  /// The element's place in the 540 by 960 layout (taken at start).
  Vec3 home{0, 0, 0};
  /// Keep to the bottom edge instead of the top one.
  bool toBottom = false;

 private:
  void Place();
};
