#pragma once
// What the two building twins share. Every building carries one of them:
// OurSquar while the player holds it, EnemySquar while an opponent or the
// neutral fort camp holds it. A capture between the player and an opponent
// swaps the twin; a capture between opponents keeps the EnemySquar.
//
// The troop count lives only in the text of the "Text" child's label: every
// read parses it, every change writes it back.
//
// Building children used here, by exact name: "Text" (label), "box_01" (the
// model; its first material carries the camp colour), "mysign" (the
// decoration, made by SetBuilding), "Light" (the blinking highlight) and
// "gongzhan_1" with the capture smoke rings "SmokeRing" (player) and
// "SmokeRing1".."SmokeRing3" (opponents 1..3).
//
// The twins differ where the virtual hooks below say so.

#include <string>
#include <vector>

#include "platform/Engine.h"

class EnemyAI;

class SquarCore : public Component {
 public:
  /// The "Text" child (set on the template; getText finds it otherwise).
  ObjectRef text;
  /// The soldier template, "Prefabs/Soldier".
  ObjectRef soldier;
  /// Troops gained per second, and the count below which growth happens.
  float riseSpeed = 0;
  float numLimit = 0;
  /// Growth time accumulated below the limit, and the time of the last troop added.
  float riseTimer = 0;
  float lastriseTimer = 0;
  /// Count given at construction (not read afterwards).
  int nums = 0;
  /// The decoration instance (child "mysign").
  ObjectRef hat;
  /// Building level given by SetBuilding (1..3), and the decoration skin shown.
  int nowbuildnum = 0;
  int nowdecskinnum = 0;
  /// Copy of the skin record's refresh flag, taken each frame.
  bool isrefresh = false;
  /// Marked (highlight on), blink phase, sunk by 0.4, time since the last blink flip.
  bool isSpark = false;
  bool isBright = false;
  bool isdown = false;
  float SparkTimer = 0;
  /// Path of the troop stream (path finder order: target first, source last).
  std::vector<int> path;
  /// The spawn row: local positions of the soldiers of one wave.
  Vec3 localPos1{0, 0, 0};
  Vec3 localPos2{0, 0, 0};
  Vec3 localPos3{0, 0, 0};
  /// Seconds since the last wave, and the least time between waves.
  float m_timer = 0;
  float Outtime = 0.15f;

  void onCopied(const CopyMap& m) override;

  /// nums = _nums; the label shows it.
  void setSquarText(int _nums);
  /// Model of building level num ("Prefabs/Building/box_0" + num), coloured by
  /// camp, and the player's decoration skin as the hat.
  void SetBuilding(int num);
  /// text = the "Text" child, soldier = "Prefabs/Soldier", then setRise.
  void getText();
  /// riseSpeed and numLimit of this building's kind index.
  void setRise();
  /// count += num.
  void ChangePointNum(int num);
  void ChangeSpark(bool on_off) { isSpark = on_off; }
  /// The troop count as the label shows it (0 when it shows no number).
  int GetCount() const;
  void SetCount(int value);
  /// Makes one soldier of this building's camp on `path`; null (nothing made)
  /// when the template or the parent is missing.
  SceneObject* CreateSoldiers(const ObjectRef& tmpl, const Vec3& localPos, SceneObject* parent);

  // --- the twins' differences
  /// 1 for the player's buildings; 0 forts, 2 others.
  virtual int KindIndex() const = 0;
  /// The decoration is shown (player) or hidden.
  virtual bool ShowsHat() const = 0;
  /// Material of the model for the current holder.
  virtual std::string ModelMaterial() const = 0;
  /// A soldier of the same tag counts as reinforcement here.
  virtual bool Reinforces() const = 0;
  /// Capture by a camp tag.
  virtual void ChangeCamp(const std::string& camp) = 0;
  /// Missing template or parent in CreateSoldiers.
  virtual void OnNoSoldierTemplate() {}

 protected:
  /// Growth while the count is below numLimit (call only during a fight).
  void Growth(float dt);
  /// Sinking and blinking of a marked building.
  void Highlight(float dt);
  /// Replaces the hat when the player picked another decoration skin.
  void DecorationRefresh();
  /// A trigger contact: reinforcement, attack or capture.
  void Arrival(SceneObject* other);
  /// Spawn row across the first step out of the building; first wave next frame.
  void StreamSetup();
  enum class Wave { Waiting, Sent, Ended };
  /// One frame of the troop stream; a wave sends at most `most` soldiers
  /// (and ends the stream when that is 0). `sent` gets the wave's size.
  Wave StreamStep(float dt, int most = 3, int* sent = nullptr);
  /// One wave of up to three soldiers (and at most `most`) from the count;
  /// returns how many left, 0 (nothing sent) when the count is 0 or less.
  int SendWave(int most = 3);
  /// Shows or hides the "Light" child of obj.
  static void Sparkling(SceneObject* obj, bool on_off);
  /// Copies a camp material onto the "box_01" model.
  void PaintModel(const std::string& materialPath);
  /// Shows and plays "gongzhan_1/<ring>".
  void PlaySmoke(const std::string& ring);
  /// The EnemyAI of the map slot (the building's grandparent), or null.
  EnemyAI* SlotAI() const;
  /// New decoration copy named "mysign" under the building.
  void MakeHat(int skin);
  /// Hands the building's looks over to the twin that replaces this one.
  void HandOver(SquarCore& next) const;
};

/// Capture ring for an opponent tag ("SmokeRing1".."SmokeRing3"), else "".
std::string SmokeRingFor(const std::string& camp);
/// The camp colour material for a tag ("Material/Our", "Material/Enemy1", ...).
std::string CampMaterialFor(const std::string& tag);
/// Node id of an object's cell from its world position (halves to even).
int NodeIdOf(const SceneObject& obj);
