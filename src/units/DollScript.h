#pragma once
// The boss doll: during a fight it fills a bar of five pips, one every three
// seconds, then fires its laser (SkillSold): the opponent AI pauses, a beam
// sweeps out of the doll's parent along -z, and when it is gone every soldier
// halts and is cleared. It acts only through GameData's stopai, isstop and
// isdes, which soldiers and the AI obey.
//
// A ready doll for a level: MakeBossDoll in content/EffectTemplates.h.

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Sequence.h"

class DollScript : public ComponentOf<DollScript> {
 public:
  /// The laser template.
  ObjectRef laser;
  /// The five pips of the charge bar.
  ObjectRef progress1, progress2, progress3, progress4, progress5;
  /// Eye overlay shown when the skill fires; animation state "girl".
  ObjectRef eyelayer;
  /// Seconds between ticks.
  float atknum = 3;
  /// Seconds since the last tick (3: the first tick falls in the first fight frame).
  float timer = 3;
  /// Number of the next tick in the cycle, 0..6.
  int progressnum = 0;

  DollScript() = default;
  DollScript(const DollScript&) = default;
  ~DollScript() override;

  void Update(float dt) override;
  void onCopied(const CopyMap& map) override;

  /// The laser skill: pause the AI, sweep the beam in 45 steps of 0.02 s,
  /// then halt and clear every soldier and resume.
  Sequence SkillSold();

 private:
  // A skill sequence of this doll is under way (its flags are raised).
  bool skillRunning_ = false;
};
