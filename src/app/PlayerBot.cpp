#include "app/PlayerBot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ai/EnemyAI.h"
#include "platform/Events.h"
#include "flow/GameData.h"
#include "flow/GameScene.h"
#include "flow/PlayerData.h"
#include "headless/HeadlessDriver.h"
#include "map/AStar.h"
#include "map/NodeManager.h"
#include "units/OurSquar.h"
#include "units/SquarCore.h"

BotStrength BotStrength::Sharp() { return BotStrength{}; }

BotStrength BotStrength::Casual() {
  BotStrength s;
  s.name = "casual";
  s.reaction = 1.5;
  s.reactionSpread = 0.5;
  s.spareTroops = 0;
  s.misjudge = 0.1f;
  return s;
}

BotStrength BotStrength::Patient() {
  BotStrength s;
  s.name = "patient";
  s.waitForFull = true;
  return s;
}

std::optional<BotStrength> BotStrength::Named(const std::string& name) {
  if (name == "sharp") return Sharp();
  if (name == "casual") return Casual();
  if (name == "patient") return Patient();
  return std::nullopt;
}

const std::vector<std::string>& BotStrength::Names() {
  static const std::vector<std::string> names = {"sharp", "casual", "patient"};
  return names;
}

PlayerBot::PlayerBot(HeadlessDriver& driver, const BotStrength& strength, uint64_t seed)
    : spareTroops(strength.spareTroops), strength(strength), seed(seed), driver_(driver) {}

namespace {

int Count(const SceneObject* building) {
  const SceneObject* text = building->findChild("Text");
  if (!text || !text->label()) return 0;
  int value = 0;
  const std::string& t = text->label()->text;
  std::from_chars(t.data(), t.data() + t.size(), value);
  return value;
}

// Soldiers lost on the way: the first soldier that steps onto a tile of
// another camp dyes it and dies; the ones behind it walk on over their own
// colour.
int TileLoss(const std::vector<int>& path) {
  const NodeManager& nodes = NodeManager::GetInstance();
  int loss = 0;
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    SceneObject* tile = nodes.GetMapPoint(path[i]);
    if (tile && tile->tag() != "Our") ++loss;
  }
  return loss;
}

// Troops the target gains while the soldiers walk: one cell per third of a
// second, after the waves of the stream have left.
float Growth(const SceneObject* target, int targetCount, size_t pathLength, int troops) {
  const GameData& game = GameData::GetInstance();
  const int kind = target->tag() == "Fort" ? 0 : 2;
  if (static_cast<float>(targetCount) >= game.GetNumLimit(kind)) return 0;
  const float seconds =
      static_cast<float>(pathLength) / 3.0f + static_cast<float>(troops) / 3.0f * 0.15f;
  return seconds * game.GetRiseSpeed(kind);
}

// A screen point over the building at which a ray test finds the building.
bool ScreenPointOf(const SceneObject* building, Vec2& out) {
  const SceneObject* cam = Scene::Current().MainCamera();
  if (!cam) return false;
  for (float lift : {0.0f, 0.3f, 0.6f, -0.2f}) {
    Vec3 p = CameraMath::WorldToScreenPoint(*cam, building->position() + Vec3(0, lift, 0));
    Vec2 screen{p.x, p.y};
    if (screen.x < 0 || screen.y < 0 || screen.x >= Screen::width() || screen.y >= Screen::height())
      continue;
    if (Physics::Raycast(CameraMath::ScreenPointToRay(*cam, screen), 1000, "Default") == building) {
      out = screen;
      return true;
    }
  }
  return false;
}

bool Shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

bool ChildShown(const SceneObject& o, const char* name) {
  const SceneObject* c = o.findChild(name);
  return c && c->activeSelf();
}

// The soldier skin item a player would try: the first one that shows no lock
// and no tick (the tick marks the skin in use). Items are named by their
// number.
const SceneObject* PickSkinItem(const SceneObject& list) {
  for (const auto& child : list.children()) {
    const SceneObject* item = child.get();
    if (!item || !item->activeSelf() || item->name().empty()) continue;
    if (item->name().find_first_not_of("0123456789") != std::string::npos) continue;
    if (ChildShown(*item, "suo") || ChildShown(*item, "check")) continue;
    return item;
  }
  return nullptr;
}

const SceneObject* CloseButton(const SceneObject& screen) {
  for (const auto& child : screen.children())
    if (child && child->activeSelf() && child->name().find("Close") != std::string::npos)
      return child.get();
  return nullptr;
}

}  // namespace

void PlayerBot::TapElement(const SceneObject& element, const std::string& name, double now) {
  Vec2 center, size;
  Ui::ScreenRect(element, center, size);
  driver_.Tap(center);
  framesLeft_ = 3;  // the press and the release of the tap
  lastTap_ = now;
  Events::Report("tap", {{"name", name}});
}

bool PlayerBot::OnScreens(double now, const GameSceneRefs& refs) {
  if (framesLeft_ > 0) return visit_ != Visit::NotYet && visit_ != Visit::Done;
  switch (visit_) {
    case Visit::NotYet: {
      if (!visitSkins || !refs.skinbtn || !refs.skinshop) return false;
      // The win screen: the next-level button and the skin button are up.
      if (!Shown(refs.nextBtn) || !Shown(refs.skinbtn)) {
        winSeen_ = -1;
        return false;
      }
      if (winSeen_ < 0) winSeen_ = now;
      if (now - winSeen_ < tapInterval) return true;  // let the panel pop in first
      TapElement(*refs.skinbtn, refs.skinbtn->name(), now);
      visit_ = Visit::Opening;
      return true;
    }
    case Visit::Opening: {
      if (now - lastTap_ < tapInterval) return true;
      if (!Shown(refs.skinshop)) {
        // The tap did not open the screen (it may have missed): give up the visit.
        visit_ = Visit::Done;
        return false;
      }
      const SceneObject* list = refs.skinshop->findChild("chooselist");
      const SceneObject* item = list ? PickSkinItem(*list) : nullptr;
      if (item) {
        chosenSkin = std::atoi(item->name().c_str());
        TapElement(*item, "skin item " + item->name(), now);
      }
      visit_ = Visit::Choosing;
      return true;
    }
    case Visit::Choosing: {
      if (now - lastTap_ < tapInterval) return true;
      const SceneObject* close = CloseButton(*refs.skinshop);
      if (!close) {
        visit_ = Visit::Done;
        return false;
      }
      TapElement(*close, close->name(), now);
      visit_ = Visit::Closing;
      return true;
    }
    case Visit::Closing:
      if (Shown(refs.skinshop) && now - lastTap_ < 2.0) return true;
      visit_ = Visit::Done;
      return false;
    case Visit::Done:
      return false;
  }
  return false;
}

PlayerBot::Plan PlayerBot::Choose() const {
  Plan plan;
  EnemyAI* ai = Scene::Current().FindComponent<EnemyAI>();
  if (!ai) return plan;

  std::vector<SceneObject*> own, foreign;
  own.reserve(ai->houseVector.size());
  foreign.reserve(ai->houseVector.size());
  for (const ObjectRef& house : ai->houseVector) {
    if (!house || !house->activeInHierarchy()) continue;
    if (house->tag() == "Our")
      own.push_back(house.get());
    else
      foreign.push_back(house.get());
  }
  if (own.empty() || foreign.empty()) return plan;

  CheckGrid();
  auto busy = [](SceneObject* b) {
    const OurSquar* squar = b->getComponent<OurSquar>();
    return !squar || squar->OutSoldier;
  };

  // Attack: the cheapest foreign building that one own building can take.
  int bestNeed = 1 << 30;
  int bestTroops = -1;
  SceneObject* cheapest = nullptr;
  int cheapestCost = 1 << 30;
  const float ownLimit = GameData::GetInstance().GetNumLimit(1);
  for (SceneObject* s : own) {
    if (busy(s)) continue;
    const int troops = SeenCount(s);
    // A patient player lets a building fill up before it attacks with it.
    const bool mayAttack = !strength.waitForFull || static_cast<float>(troops) >= ownLimit - 1;
    for (SceneObject* t : foreign) {
      const std::vector<int>& path = PathBetween(NodeIdOf(*s), NodeIdOf(*t));
      if (path.size() < 2) continue;
      const int count = SeenCount(t);
      const int cost = SaturatingAdd(count, TileLoss(path));
      if (cost < cheapestCost) {
        cheapestCost = cost;
        cheapest = t;
      }
      // Huge counts and rise speeds (a level may hold a million troops) stay
      // inside an int: the estimate saturates rather than wrapping.
      const int growth = SaturatingInt(Growth(t, count, path.size(), troops));
      const int need = SaturatingAdd(SaturatingAdd(cost, 1), SaturatingAdd(growth, spareTroops));
      if (troops < need || !mayAttack) continue;
      if (need < bestNeed || (need == bestNeed && troops > bestTroops)) {
        bestNeed = need;
        bestTroops = troops;
        plan.source = s;
        plan.target = t;
        plan.attack = true;
      }
    }
  }
  if (plan.source || !cheapest) return plan;

  // Reinforce: a full building sends to the own building nearest to the
  // cheapest target, so the troops gather where they are needed.
  SceneObject* front = nullptr;
  size_t frontDistance = ~size_t(0);
  for (SceneObject* b : own) {
    const std::vector<int>& path = PathBetween(NodeIdOf(*b), NodeIdOf(*cheapest));
    if (path.size() >= 2 && path.size() < frontDistance) {
      frontDistance = path.size();
      front = b;
    }
  }
  if (!front) return plan;
  int most = -1;
  for (SceneObject* s : own) {
    if (s == front || busy(s)) continue;
    const int troops = SeenCount(s);
    if (static_cast<float>(troops) < ownLimit - 1 || troops <= most) continue;
    if (PathBetween(NodeIdOf(*s), NodeIdOf(*front)).size() < 2) continue;
    most = troops;
    plan.source = s;
    plan.target = front;
  }
  return plan;
}

void PlayerBot::CheckGrid() const {
  const Grid<bool>& grid = NodeManager::GetInstance().obstacle;
  const bool* cells = grid.data();
  const size_t n = static_cast<size_t>(grid.columns()) * static_cast<size_t>(grid.rows());
  if (grid.columns() == memo_.columns && grid.rows() == memo_.rows &&
      std::equal(memo_.obstacles.begin(), memo_.obstacles.end(), cells, cells + n))
    return;
  memo_.columns = grid.columns();
  memo_.rows = grid.rows();
  memo_.obstacles.assign(cells, cells + n);
  memo_.paths.clear();
}

const std::vector<int>& PlayerBot::PathBetween(int start, int goal) const {
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(start)) << 32) | static_cast<uint32_t>(goal);
  auto [it, fresh] = memo_.paths.try_emplace(key);
  if (fresh) it->second = AStar::GetInstance().FindPath(start, goal);
  return it->second;
}

double PlayerBot::Draw(uint64_t a, uint64_t b) const {
  // splitmix64 over the seed and the two counters.
  uint64_t z = seed ^ (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

int PlayerBot::SeenCount(const SceneObject* building) const {
  const int count = Count(building);
  if (strength.misjudge <= 0) return count;
  const double error = (2 * Draw(static_cast<uint64_t>(looks_), NodeIdOf(*building) + 1) - 1) *
                       static_cast<double>(strength.misjudge);
  const int seen = static_cast<int>(std::lround(count * (1 + error)));
  return seen < 0 ? 0 : seen;
}

bool PlayerBot::Gesture(SceneObject* source, SceneObject* target, double now) {
  Vec2 from, to;
  if (!ScreenPointOf(source, from) || !ScreenPointOf(target, to)) return false;
  driver_.Drag(from, to, dragFrames);
  framesLeft_ = dragFrames + 2;
  lastGesture_ = now;
  ++gestures;
  return true;
}

void PlayerBot::BeforeFrame(double now) {
  if (framesLeft_ > 0) --framesLeft_;
  if (framesLeft_ > 0) return;
  if (!PlayerData::GetInstance().isfighting) return;
  // Behind the win screen the fight goes on; the bot has stopped by then.
  EnemyAI* ai = Scene::Current().FindComponent<EnemyAI>();
  if (!ai || ai->endHandled) return;
  if (waiting_) {
    // The move chosen a reaction time ago, made as it was planned if the
    // source is still the player's and free to send.
    if (now < moveAt_) return;
    waiting_ = false;
    SceneObject* source = pendingSource_.get();
    SceneObject* target = pendingTarget_.get();
    const OurSquar* squar = source ? source->getComponent<OurSquar>() : nullptr;
    if (target && squar && !squar->OutSoldier && source->tag() == "Our")
      Gesture(source, target, now);
    else
      lastGesture_ = now;
    return;
  }
  if (now - lastGesture_ < gestureInterval) return;
  // Like a person, the bot looks at the board a few times a second, not in
  // every frame.
  if (now - lastLook_ < lookInterval) return;
  lastLook_ = now;
  Plan plan = Choose();
  ++looks_;
  if (!plan.source) return;
  if (strength.reaction > 0) {
    const double spread = (2 * Draw(static_cast<uint64_t>(looks_), 0) - 1) * strength.reactionSpread;
    waiting_ = true;
    moveAt_ = now + std::max(0.0, strength.reaction + spread);
    pendingSource_ = ObjectRef(plan.source);
    pendingTarget_ = ObjectRef(plan.target);
    return;
  }
  Gesture(plan.source, plan.target, now);
}
