#pragma once
// The player's building. Besides the shared building rules (SquarCore) it
// handles the drag gesture: press on this building, drag (the arrow follows
// the finger and snaps to the building under it, which is highlighted),
// release over a building to send the whole count there along the path
// finder's path (or the share of it the player chose, PlayerData::troopShare).
// Pressing again while a stream runs redirects it: the release is a new
// order, the chosen share of what the building holds then.
//
// Gesture state (clickNum, OutSoldier): (0, false) idle, (1, false) pressed,
// (2, true) streaming, (1, true) redirecting, (0, true) streaming after a
// redirect that found no new path.

#include "units/SquarCore.h"

class OurSquar : public SquarCore {
 public:
  std::unique_ptr<Component> clone() const override { return std::make_unique<OurSquar>(*this); }

  /// Gesture state: 0 idle, 1 pressed on this building, 2 a stream was ordered.
  int clickNum = 0;
  /// This building's troop stream runs.
  bool OutSoldier = false;
  /// The building last hovered during a drag, or the object hit at the last release.
  ObjectRef target;
  /// Node id of this building, taken at the press.
  int startNode = -1;
  /// This building's own object, taken at the press.
  ObjectRef startpoint;
  /// Node id of the target, taken at the release.
  int endNode = -1;
  /// Troops the running order has still to send; -1: all, as long as the
  /// building holds any (see PlayerData::TroopsToSend).
  int toSend = -1;

  void Start() override;
  void Update(float dt) override;
  void OnTriggerEnter(SceneObject* other) override { Arrival(other); }
  void onCopied(const CopyMap& m) override;

  /// Drops a drag in progress as a release that sends nothing would: the
  /// arrow closes, the marks go, a running stream goes on. Called when the
  /// game pauses under the player's finger (its release would never be seen).
  void CancelDrag();
  /// Marks (or un-marks) whichever twin the target carries.
  void ChangeTarget(SceneObject* target, bool on_off);
  /// World position of an object.
  Vec3 CoordinateTest(SceneObject* obj) const;

  int KindIndex() const override { return 1; }
  bool ShowsHat() const override { return true; }
  std::string ModelMaterial() const override { return "Material/Our"; }
  bool Reinforces() const override { return object()->tag() == "Our"; }
  void ChangeCamp(const std::string& camp) override;

 private:
  void Gesture();
  /// The object under the pointer (ray through the main camera, layer "Default").
  static SceneObject* RayTest();
};
