#include "units/DollScript.h"

#include "app/Trace.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "platform/Features.h"
#include "platform/Scene.h"

namespace {
void Show(const ObjectRef& o, bool shown) {
  if (o) o->setActive(shown);
}
}  // namespace

void DollScript::onCopied(const CopyMap& map) {
  laser = map.remap(laser);
  progress1 = map.remap(progress1);
  progress2 = map.remap(progress2);
  progress3 = map.remap(progress3);
  progress4 = map.remap(progress4);
  progress5 = map.remap(progress5);
  eyelayer = map.remap(eyelayer);
  skillRunning_ = false;
}

DollScript::~DollScript() {
  // A level cleaned up in the middle of a laser would otherwise leave the
  // AI paused and every later soldier halted for good.
  if (skillRunning_) {
    GameData& gd = GameData::GetInstance();
    gd.isstop = false;
    gd.isdes = false;
    gd.stopai = false;
  }
}

void DollScript::Update(float dt) {
  if (!PlayerData::GetInstance().isfighting) return;
  timer += dt;
  if (timer <= atknum) return;
  timer = 0;
  const int t = progressnum;
  progressnum = t + 1;
  switch (t) {
    case 0:
      Show(progress1, true);
      break;
    case 1:
      Show(progress2, true);
      break;
    case 2:
      Show(progress3, true);
      break;
    case 3:
      Show(progress4, true);
      break;
    case 4:
      Show(progress5, true);
      break;
    case 5:
      StartSequence(SkillSold());
      if (eyelayer) {
        eyelayer->setActive(true);
        if (Animator* an = eyelayer->animator()) an->play("girl", 0, 0.0f);
      }
      timer = 0;
      break;
    case 6:
      Show(progress1, false);
      Show(progress2, false);
      Show(progress3, false);
      Show(progress4, false);
      Show(progress5, false);
      progressnum = 0;
      break;
    default:
      progressnum = 0;
      break;
  }
}

Sequence DollScript::SkillSold() {
  const float sweepTime = 0.9f;
  const float stepTime = 0.02f;
  GameData& gd = GameData::GetInstance();
  skillRunning_ = true;
  gd.stopai = true;
  Trace::Event("doll_laser", {{"step", "fire"}});

  ObjectRef beam;
  if (laser) {
    beam = Scene::Current().Instantiate(laser.get(), object()->parent());
    beam->setLocalEulerAngles(Vec3(0, 0, 0));
  }
  co_await WaitSeconds(0.3f);

  const float n = sweepTime / stepTime;  // 45 in single precision
  for (int i = 1; i <= n; ++i) {
    if (beam) {
      beam->setLocalPosition(Vec3(0, 0, -static_cast<float>(18 * i) / n));
      beam->setLocalScale(Vec3(static_cast<float>(30 * i) / n + 1, 1, 1));
    }
    co_await WaitSeconds(stepTime);
  }

  if (beam) Scene::Current().Destroy(beam.get());
  gd.isstop = true;
  Trace::Event("doll_laser", {{"step", "halt"}});
  co_await WaitSeconds(0.3f);
  gd.isdes = true;
  Trace::Event("doll_laser", {{"step", "clear"}});
  co_await WaitSeconds(0.5f);
  gd.isstop = false;
  gd.isdes = false;
  gd.stopai = false;
  skillRunning_ = false;
  Trace::Event("doll_laser", {{"step", "end"}});
}
