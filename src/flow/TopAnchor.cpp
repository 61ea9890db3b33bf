#include "flow/TopAnchor.h"

#include "flow/GameScene.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

void TopAnchor::Start() {
  home = object()->localPosition();
  Place();
}

void TopAnchor::Update(float dt) {
  (void)dt;
  Place();  // the window may have been resized
}

void TopAnchor::Place() {
  // Positions are from the screen's centre; the extra height splits evenly
  // above and below the layout. A wider screen keeps the layout's height.
  const float extra = static_cast<float>(Screen::height() - kReferenceHeight);
  const float lift = extra > 0 ? extra * 0.5f : 0.0f;
  object()->setLocalPosition(Vec3(home.x, home.y + (toBottom ? -lift : lift), home.z));
}
