#include "units/Battery.h"

#include "platform/Events.h"
#include "content/EffectTemplates.h"
#include "flow/PlayerData.h"
#include "map/NodeManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "units/Shell.h"

void Battery::Update(float dt) {
  // The turret's clock stands still outside a fight.
  if (!PlayerData::GetInstance().isfighting) return;
  timer += dt;
  if (timer <= burstinterval) return;
  if (atktime * atknum > bursttime) {
    // Burst over: start counting toward the next one.
    atknum = 0;
    timer = timer - burstinterval - atktime;
    return;
  }
  if (timer > burstinterval + atktime * atknum) {
    // A shot counts toward the burst even when no tile is in reach.
    atknum += 1;
    SceneObject* fort = object()->parent();
    if (!fort) return;
    // The fort stands at local (column, height, -row) under the map's
    // "Grounds", so this is its node id.
    const Vec3& p = fort->localPosition();
    int start = static_cast<int>(p.x * 100 - p.z);
    int target = NodeManager::GetInstance().ShellPoint(start, fort->tag());
    if (target == -1) return;
    if (!shell) {
      shell =
          Resources::Has(EffectPaths::kShell) ? Resources::Template(EffectPaths::kShell) : nullptr;
      if (!shell) {
        if (!warnedNoShell_) Log::Error("Battery: no shell template; the fort does not fire");
        warnedNoShell_ = true;
        // The target was marked; nothing will fly there, so free it again.
        NodeManager::GetInstance().SetIsShell(target / 100, target % 100, false);
        return;
      }
    }
    CreateShell(shell.get(), Vec3(0, 0, 0), fort, target);
    Events::Report("shell", {{"camp", fort->tag()}, {"from", start}, {"target", target}});
  }
}

SceneObject* Battery::CreateShell(SceneObject* tmpl, Vec3 localPosition, SceneObject* parent,
                                  int end) {
  if (!tmpl || !parent) return nullptr;
  SceneObject* copy = Scene::Current().Instantiate(tmpl, parent);
  Shell* s = copy->getComponent<Shell>();
  if (s) s->SetEnd(end);
  copy->setLocalPosition(localPosition);
  copy->setTag(parent->tag());
  if (s) s->SetMaterial();
  return copy;
}
