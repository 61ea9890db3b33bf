#pragma once
// One marching troop. A building that sends troops makes a copy of the
// soldier template ("Prefabs/Soldier") as its own child, hands it the path
// (setRoad) and its camp tag (SetCamp), and places it at a lane offset. From
// its first frame the soldier walks the road cell by cell at 3 cells per
// second in its lane, its "Model" child facing the way it walks. Contacts
// decide how it ends: a foreign soldier (both vanish), a foreign ground tile
// (dyed, the soldier dies 0.8 s later), an obstacle (halts for good), or any
// building but its sender (removed at once; the building counts it).
//
// Template structure the soldier relies on: a name containing "Soldier" and
// a child "Model" (the skin model is made under it and it alone turns). When
// it dyes a tile it copies the dye effects onto itself as the child "yan_2",
// with hidden children "ranse_0".."ranse_3" (camps 1..4), each with an
// Animator that plays the state "ranse_0".
//
// While it walks, a soldier marches in the crowd (Crowd.h): its clock, route
// and place live in one record stepped with all the others (MarchAll), and
// its object and this component are touched only when something happens to
// it. It leaves the crowd when it halts, dyes, goes, or something asks for
// its children; then Update walks it on its own numbers, the same way.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/SharedList.h"

class Soldier : public ComponentOf<Soldier> {
 public:
  /// Two soldiers of one camp do nothing when they meet or part
  /// (OnTriggerEnter returns at once, and there is no OnTriggerExit), so the
  /// contact step keeps no pair of them.
  static constexpr bool kKinUnheard = true;
  /// Effect left where two soldiers of different camps meet.
  ObjectRef yan;
  /// Effect left where a halted soldier is cleared by the boss doll's laser.
  ObjectRef yan2;
  /// Camp number: 0 fort, 1 player, 2..4 "Enemy1".."Enemy3".
  int camp = 0;
  /// Node ids to walk, from the start cell to the goal cell. The soldiers
  /// of a stream share one list.
  SharedList<int> Road;
  /// Cells per second.
  float moveSpeed = 3;
  /// Seconds per cell (1 / moveSpeed, set when the soldier starts).
  float oneTime = 1.0f / 3.0f;
  /// The skin model made under "Model". It reads like an ObjectRef; the
  /// soldier's children are made on first use (until then the renderer draws
  /// its stand-in), so asking for it makes them.
  class ModelRef {
   public:
    ModelRef() = default;
    ModelRef(const ModelRef& other) : made_(other.made_) {}
    ModelRef& operator=(const ModelRef& other) {
      made_ = other.made_;
      return *this;
    }
    SceneObject* get() const;
    SceneObject* operator->() const { return get(); }
    SceneObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

   private:
    friend class Soldier;
    Soldier* owner_ = nullptr;  // not copied: set by the soldier that holds it (onCopied)
    ObjectRef made_;
  };
  ModelRef sodmodel;
  /// World points passed, one per Road entry (the first is the spawn point);
  /// shared by the soldiers of a stream that walk the same lane. A soldier
  /// that marches keeps walking the points it started with.
  SharedList<Vec3> roadCenter;
  /// Seconds walked so far (negative while a side soldier waits its turn).
  /// It reads and writes like a float; while the soldier marches, its
  /// record in the crowd holds it.
  class Clock {
   public:
    Clock() = default;
    Clock(const Clock& other) : own_(other.own_) {}  // the owner sets owner_
    Clock& operator=(const Clock& other) { return *this = float(other); }
    Clock& operator=(float v);
    Clock& operator+=(float v) { return *this = float(*this) + v; }
    operator float() const;

   private:
    friend class Soldier;
    Soldier* owner_ = nullptr;
    float own_ = 0;  // the value while the soldier is not in the crowd
  };
  Clock m_timer;
  /// The soldier stands still for good (obstacle or the doll's stop switch).
  bool isstop = false;
  /// Whether the late start of a side soldier has been looked at (once, on
  /// its first walking step).
  bool lateStartChecked = false;

  Soldier() {
    sodmodel.owner_ = this;
    m_timer.owner_ = this;
  }

  void Start() override;
  void Update(float dt) override;
  void OnTriggerEnter(SceneObject* other) override;
  void OnChildrenMade() override;
  void onCopied(const CopyMap& m) override;
  /// A copy walks on from where this soldier is (its record's numbers when
  /// it marches).
  std::unique_ptr<Component> clone() const override;

  /// Appends the path finder's list (goal first) in walking order; an empty
  /// list empties the road.
  void setRoad(const std::vector<int>& roadx);
  /// Camp from a tag ("fort", "Our", "Enemy1".."Enemy3"; anything else keeps
  /// the camp number), sets the tag to the text as given, and dresses the
  /// soldier in its camp's skin and colour.
  void SetCamp(const std::string& camp1);

  // --- route and heading helpers (public so tests can check the tables)
  /// Appends the route point for Road[k] (1 <= k < Road.size()).
  void CenterVector(int k);
  /// Step code from Road[a] to Road[b]: 3 right, 4 left, 2 down, 1 up, 0 none.
  int Direction(int a, int b) const;
  /// Lane across the columns from a point's world x: 3, 1 or 2 (centre).
  static int SetCenterType1(const Vec3& p);
  /// Lane across the rows from a point's world z: 3, 1 or 2 (centre).
  static int SetCenterType2(const Vec3& p);
  /// Movement per hundredth of a second along leg k of the route.
  Vec3 FrameMovement(int k) const;
  /// Heading in degrees of (x, y); called with (delta z, delta x).
  static float GetAngle(float x, float y);
  static int GetX(int id) { return id / 100; }
  static int GetY(int id) { return id % 100; }

  /// Tag for a camp number: 0 "Fort", 1 "Our", 2..4 "Enemy1".."Enemy3".
  static const char* CampTagOf(int campNumber);

  /// Leaves a copy of an effect template under the sender where the soldier stands.
  Sequence CreatYan(ObjectRef tmpl);
  /// After a dye: hide the model, stop, and go 0.8 s later.
  Sequence DestroyYan();

 private:
  // The owner's bit of a soldier's record: lateStartChecked.
  static constexpr uint32_t kLateStartChecked = 1;
  // The crowd's step of a run of marching soldiers, and where a soldier that
  // leaves it takes its numbers back.
  static void MarchAll(Marcher* first, Marcher* last, float dt);
  static void LeftCrowd(Component& owner, const Marcher& m);
  static const Crowd::Kind kMarch;
  // One walking step of a record: the late start, the clock, and the move
  // toward this moment's point of the route with the heading it gives.
  // False when the soldier did not walk (waiting, no road, arrived).
  static bool Walk(Marcher& m, float dt);
  // The first half of Walk: the late start, the clock and this moment's
  // point of the route; false when the soldier does not walk.
  static bool Target(Marcher& m, float dt, Vec3& target);
  // The second half: the move toward the point and its heading.
  static void Arrive(Marcher& m, const Vec3& target);
  // The walk as this soldier's own numbers, on a route filled in here.
  Marcher OwnWalk(MarchRoute& route) const;
  // Halts for good (isstop) and leaves the crowd.
  void Halt();
  // Puts the camp's skin model under "Model", turned to the heading.
  void Dress();
  // The "Model" child once the soldier's children are made (they live as
  // long as the soldier); not copied with the component.
  SceneObject* model_ = nullptr;
  // The skin chosen by SetCamp, to wear once the children are made: the
  // path is kept in place (every soldier made picks one); empty until then.
  std::string_view skinPath() const { return {skinPath_, skinPathLength_}; }
  char skinPath_[48] = {};
  size_t skinPathLength_ = 0;
  // The route points a marching soldier walks (its record reads them).
  SharedList<Vec3> marchedRoute_;
};
