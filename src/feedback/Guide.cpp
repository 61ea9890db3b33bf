#include "feedback/Guide.h"

#include <cmath>

#include "flow/PlayerData.h"
#include "platform/Events.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Pointer.h"
#include "platform/Scene.h"
#include "platform/Time.h"

void Guide::Update(float dt) {
  (void)dt;
  if (stopguide && !stopSeen_) {
    stopSeen_ = true;
    Events::Report("guide", {{"step", "stop"}});
  }
  // Out of the player's way while the finger is down; back once it lifts.
  // Once the player has sent troops the demonstration under way plays to its
  // end out of sight, so the hand never covers the first soldiers.
  if (hand && showing) hand->setActive(!Pointer::held() && !stopguide);
  if (isguide && !stopguide) BeginDemonstration();
  // The line of text stays up between demonstrations, while the fight runs.
  if (hint) hint->setActive(started_ && !stopguide && PlayerData::GetInstance().isfighting);
}

void Guide::BeginDemonstration() {
  isguide = false;
  // The opponent AI arms the guide once per life, so on any level but the
  // first the hand simply never shows.
  if (PlayerData::GetInstance().getLevelInfo() != 1) return;
  if (!hand) {
    if (!warnedNoHand_) Log::Error("Guide: no hand image set; the tutorial is not shown");
    warnedNoHand_ = true;
    return;
  }
  // Cells 306 and 3: from a building of the player's towards the first target.
  const Vec3 from(3, kBuildingMiddle, -6), to(0, kBuildingMiddle, -3);
  showing = true;
  started_ = true;
  hand->setActive(!Pointer::held());
  hand->setLocalPosition(HandAt(from, 0));
  Events::Report("guide", {{"step", "hand"}});
  StartSequence(HandClick(from, to));
}

Vec3 Guide::HandAt(const Vec3& world, float degrees) {
  SceneObject* cam = Scene::Current().MainCamera();
  if (!cam) return Vec3(0, 0, 0);
  // Screen points relative to the interface's centre; the fingertip turns
  // with the hand about its centre.
  const Vec3 p = CameraMath::WorldToScreenPoint(*cam, world);
  const float a = degrees * 3.14159265f / 180.0f;
  const float tipX = kFingertip.x * std::cos(a) - kFingertip.y * std::sin(a);
  const float tipY = kFingertip.x * std::sin(a) + kFingertip.y * std::cos(a);
  return Vec3(p.x - float(Screen::width() / 2) - tipX, p.y - float(Screen::height() / 2) - tipY, 0);
}

Sequence Guide::HandClick(Vec3 x, Vec3 y) {
  const float pressStep = 0.03f;
  const float slideStep = 0.05f;

  if (!hand) co_return;
  // The press, on the player's building.
  hand->setLocalEulerAngles(Vec3(0, 0, 0));
  for (int i = 0; i < 6; ++i) {
    if (!hand) co_return;
    // The fingertip stays on the building while the hand tips (and while
    // the view may still be zooming in).
    hand->setLocalPosition(HandAt(x, 8.0f * i));
    hand->setLocalEulerAngles(Vec3(0, 0, 8.0f * i));
    co_await WaitSeconds(pressStep);
  }
  co_await WaitSeconds(0.3f);

  const Vec3 start = HandAt(x, 40), end = HandAt(y, 40);
  if (!hand) co_return;
  hand->setLocalPosition(start);

  const int n = static_cast<int>(Vec3::Distance(start, end) / 60.0f);
  const float z = hand->localPosition().z;
  if (n > 0) {
    const float stepX = (end.x - start.x) / n;
    const float stepY = (end.y - start.y) / n;
    for (int i = 0; i < n; ++i) {
      if (!hand) co_return;
      hand->setLocalPosition(Vec3(start.x + i * stepX, start.y + i * stepY, z));
      co_await WaitSeconds(slideStep);
    }
  }

  co_await WaitSeconds(1.0f);
  showing = false;
  if (hand) hand->setActive(false);
  co_await WaitSeconds(0.4f);
  isguide = true;
}
