#include "feedback/Guide.h"

#include "platform/Events.h"
#include "flow/PlayerData.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Time.h"

void Guide::Update(float dt) {
  (void)dt;
  if (stopguide && !stopSeen_) {
    stopSeen_ = true;
    Events::Report("guide", {{"step", "stop"}});
  }
  if (!isguide || stopguide) return;
  isguide = false;
  // The opponent AI arms the guide once per life, so on any level but the
  // first the hand simply never shows.
  if (PlayerData::GetInstance().getLevelInfo() != 1) return;
  if (!hand) {
    if (!warnedNoHand_) Log::Error("Guide: no hand image set; the tutorial is not shown");
    warnedNoHand_ = true;
    return;
  }
  hand->setActive(true);
  hand->setLocalPosition(Vec3(45, -330, 0));
  Events::Report("guide", {{"step", "hand"}});
  // Cells 306 and 3: from a building of the player's towards the first target.
  StartSequence(HandClick(Vec3(3, -0.25f, -6), Vec3(0, -0.25f, -3)));
}

Sequence Guide::HandClick(Vec3 x, Vec3 y) {
  const float pressStep = 0.03f;
  const float slideStep = 0.05f;

  if (!hand) co_return;
  hand->setLocalEulerAngles(Vec3(0, 0, 0));
  for (int i = 0; i < 6; ++i) {
    if (!hand) co_return;
    hand->setLocalEulerAngles(Vec3(0, 0, 8.0f * i));
    co_await WaitSeconds(pressStep);
  }
  co_await WaitSeconds(0.3f);

  // Screen points relative to the interface's centre, raised by 45 pixels so
  // that the fingertip, not the hand's middle, lies over the cell.
  const int halfW = Screen::width() / 2;
  const int halfH = Screen::height() / 2;
  Vec3 start(0, 0, 0), end(0, 0, 0);
  if (SceneObject* cam = Scene::Current().MainCamera()) {
    start = CameraMath::WorldToScreenPoint(*cam, x) - Vec3(float(halfW), float(halfH - 45), 0);
    end = CameraMath::WorldToScreenPoint(*cam, y) - Vec3(float(halfW), float(halfH - 45), 0);
  }
  start.z = 0;
  end.z = 0;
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
  if (hand) hand->setActive(false);
  co_await WaitSeconds(0.4f);
  isguide = true;
}
