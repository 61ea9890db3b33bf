#pragma once
// A fort's turret: a child of the fort with this component. While a fight
// runs it fires bursts of seven shells, 0.15 s apart, at ground tiles up to
// three cells from the fort; the first burst begins 2 s into the fight and
// each later one about 5.15 s after the one before. Each shot reads the
// fort's tag anew, so a captured fort fires in its new holder's colour.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

class Battery : public ComponentOf<Battery> {
 public:
  /// The shell template (a registry template; see EffectTemplates.h).
  ObjectRef shell;
  /// Seconds counted before a burst begins.
  float burstinterval = 5;
  /// A burst goes on while atktime * atknum <= bursttime.
  float bursttime = 1;
  /// Seconds between two shots of a burst.
  float atktime = 0.15f;
  /// Shots fired or attempted in the current burst.
  int atknum = 0;
  /// Seconds counted toward the next shot.
  float timer = 3;

  void Update(float dt) override;

  /// Copies tmpl under parent (the fort) aimed at node id `end`, tagged and
  /// coloured as the fort. Returns the shell, or null when tmpl is missing.
  SceneObject* CreateShell(SceneObject* tmpl, Vec3 localPosition, SceneObject* parent, int end);

 private:
  bool warnedNoShell_ = false;
};
