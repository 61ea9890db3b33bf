/*
 * Steps through a repeating cycle of seven ticks, counted only during a fight: five light the
 * pips, the sixth starts the laser sequence, the seventh darkens the bar. The sequence then runs
 * on its own waits beside Update and raises flags in the shared GameData. skillRunning_ covers
 * that span, so the destructor knows whether to lower them.
 */
#include "units/DollScript.h"

#include "platform/Events.h"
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
  for (ObjectRef* pip : {&progress1, &progress2, &progress3, &progress4, &progress5})
    *pip = map.remap(*pip);
  eyelayer = map.remap(eyelayer);
  // The copy has started no sequence; keeping a copied true would make its destructor lower flags
  // that the original doll still needs.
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
  ObjectRef* const pips[] = {&progress1, &progress2, &progress3, &progress4, &progress5};
  if (t >= 0 && t < 5) {
    Show(*pips[t], true);
  } else if (t == 5) {
    StartSequence(SkillSold());
    if (eyelayer) {
      eyelayer->setActive(true);
      if (Animator* an = eyelayer->animator()) an->play("girl", 0, 0.0f);
    }
    timer = 0;
  } else {
    // The tick after the skill empties the bar, and the cycle starts again.
    if (t == 6)
      for (ObjectRef* pip : pips) Show(*pip, false);
    progressnum = 0;
  }
}

Sequence DollScript::SkillSold() {
  const float sweepTime = 0.9f;
  const float stepTime = 0.02f;
  GameData& gd = GameData::GetInstance();
  skillRunning_ = true;
  gd.stopai = true;
  Events::Report("doll_laser", {{"step", "fire"}});

  ObjectRef beam;
  if (laser) {
    beam = Scene::Current().Instantiate(laser.get(), object()->parent());
    beam->setLocalEulerAngles(Vec3(0, 0, 0));
  }
  co_await WaitSeconds(0.3f);

  const float n = sweepTime / stepTime;  // 45 in single precision
  for (int i = 1; i <= n; ++i) {
    if (beam) {
      // The beam stretches as it moves out: step 15 of 45 gives z -6 and x scale 11, the last step
      // -18 and 31.
      beam->setLocalPosition(Vec3(0, 0, -static_cast<float>(18 * i) / n));
      beam->setLocalScale(Vec3(static_cast<float>(30 * i) / n + 1, 1, 1));
    }
    co_await WaitSeconds(stepTime);
  }

  if (beam) Scene::Current().Destroy(beam.get());
  // Halting comes 0.3 s before isdes, and both flags then stay up together for 0.5 s.
  gd.isstop = true;
  Events::Report("doll_laser", {{"step", "halt"}});
  co_await WaitSeconds(0.3f);
  gd.isdes = true;
  Events::Report("doll_laser", {{"step", "clear"}});
  co_await WaitSeconds(0.5f);
  gd.isstop = false;
  gd.isdes = false;
  gd.stopai = false;
  // Cleared with the flags, with no wait between, so the destructor won't lower them again.
  skillRunning_ = false;
  Events::Report("doll_laser", {{"step", "end"}});
}
