#pragma once
// A building held by a computer opponent ("Enemy1".."Enemy3") or by the
// neutral forts ("Fort"). Besides the shared building rules (SquarCore) it
// carries out the opponent AI's orders: GetAI hands it a path, and it sends
// its whole count along it as a troop stream, then reports the end of the
// order through EnemyAI::ChangeActionNum on its map slot.
//
// Order state: idle (actionAI false, creatSoldierCamp ""), ordered
// (actionAI true, ""), sending (actionAI true, the building's tag).

#include "units/SquarCore.h"

class EnemySquar : public SquarCore {
 public:
  std::unique_ptr<Component> clone() const override { return std::make_unique<EnemySquar>(*this); }

  /// An order is being carried out.
  bool actionAI = false;
  /// The building's tag when the running order began to send; "" when none.
  std::string creatSoldierCamp;

  void Start() override { setRise(); }
  void Update(float dt) override;
  void OnTriggerEnter(SceneObject* other) override { Arrival(other); }

  /// An order: send the whole count along road (path finder order). A road
  /// of fewer than two entries is refused: nothing changes and it returns false.
  bool GetAI(bool actionai, const std::vector<int>& road);

  int KindIndex() const override { return object()->tag() == "Fort" ? 0 : 2; }
  bool ShowsHat() const override { return false; }
  std::string ModelMaterial() const override { return CampMaterialFor(object()->tag()); }
  bool Reinforces() const override { return object()->tag() != "Our"; }
  void ChangeCamp(const std::string& camp) override;
  void OnNoSoldierTemplate() override;

 private:
  /// Lowers the running orders of an opponent tag's camp by one.
  void EndOrderOf(const std::string& campTag);
};
