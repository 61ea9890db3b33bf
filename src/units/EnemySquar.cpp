#include "units/EnemySquar.h"

#include "ai/EnemyAI.h"
#include "feedback/AudioManager.h"
#include "flow/PlayerData.h"
#include "skins/SkinData.h"
#include "units/OurSquar.h"

void EnemySquar::OnNoSoldierTemplate() { Log::Error("NO Creat!"); }

void EnemySquar::EndOrderOf(const std::string& campTag) {
  // Only the opponents' camps count orders; the AI ignores any other camp.
  if (EnemyAI* ai = SlotAI()) ai->ChangeActionNum(EnemyAI::CampNumber(campTag), -1);
}

bool EnemySquar::GetAI(bool actionai, const std::vector<int>& road) {
  // A path of fewer than two cells leads nowhere; sending along it would
  // leave soldiers standing in the building.
  if (road.size() < 2) return false;
  actionAI = actionai;
  path = road;
  StreamSetup();
  return true;
}

void EnemySquar::Update(float dt) {
  isrefresh = SkinData::GetInstance().isrefresh;
  DecorationRefresh();
  Highlight(dt);
  if (!PlayerData::GetInstance().isfighting) return;
  Growth(dt);
  if (!actionAI) return;
  const std::string& tag = object()->tag();
  if (creatSoldierCamp.empty()) creatSoldierCamp = tag;
  m_timer += dt;
  if (m_timer < Outtime) return;
  m_timer = 0;
  if (creatSoldierCamp != tag) return;  // the order stays open
  if (GetCount() <= 0) {
    actionAI = false;
    EndOrderOf(creatSoldierCamp);
    creatSoldierCamp.clear();
    return;
  }
  SendWave();
}

void EnemySquar::ChangeCamp(const std::string& camp) {
  // Any order in progress is dropped. The losing camp has one running order
  // fewer only when this building was carrying one out: counting down for a
  // building without an order would take the camp's count below zero and let
  // it run more orders at once than its limit allows.
  const bool hadOrder = actionAI;
  actionAI = false;
  creatSoldierCamp.clear();
  if (hadOrder) EndOrderOf(object()->tag());

  if (camp == "Our") {
    if (SceneObject* sign = object()->findChild("mysign")) sign->setActive(true);
    object()->setTag("Our");
    PaintModel("Material/Our");
    OurSquar* next = object()->addComponent<OurSquar>();
    HandOver(*next);
    next->getText();
    PlaySmoke("SmokeRing");
    if (AudioManager* audio = Scene::Current().FindComponent<AudioManager>()) audio->PlayOccupySound();
    destroySelf();
    if (EnemyAI* ai = Scene::Current().FindComponent<EnemyAI>()) ai->IsEnd();
    return;
  }
  const std::string ring = SmokeRingFor(camp);
  if (ring.empty()) return;
  if (SceneObject* sign = object()->findChild("mysign")) sign->setActive(false);
  object()->setTag(camp);
  setRise();
  PaintModel(CampMaterialFor(camp));
  PlaySmoke(ring);
}
