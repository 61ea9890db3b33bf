/*
 * Keeps a crowd of the player's soldiers moving over a map. Start buildings, ground tiles and
 * their path nodes are collected once on construction; repeated calls to Keep then drop finished
 * soldiers and send replacements, while Meet only adds effects. Both draw from one private
 * generator, so a call to either shifts the later picks of both.
 */
#include "app/MarchingArmy.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "content/EffectTemplates.h"
#include "map/AStar.h"
#include "units/Soldier.h"
#include "units/SquarCore.h"

namespace {

// Walks depth first. An inactive object hides its whole subtree, and an empty nameHas matches any
// name.
void FindTagged(SceneObject* o, const std::string& tag, const char* nameHas,
                std::vector<SceneObject*>& out) {
  if (!o->activeSelf()) return;
  if (o->tag() == tag && o->name().find(nameHas) != std::string::npos) out.push_back(o);
  for (const auto& ch : o->children()) FindTagged(ch.get(), tag, nameHas, out);
}

}  // namespace

MarchingArmy::MarchingArmy(SceneObject* slot) {
  if (!slot) return;
  std::vector<SceneObject*> found;
  FindTagged(slot, "Our", "", found);
  // The buildings only (their soldiers are children, tagged too).
  for (SceneObject* o : found)
    if (o->findChild("Text")) buildings_.push_back(o);
  std::vector<SceneObject*> tiles;
  for (const char* camp : {"Ground", "Our", "Enemy1", "Enemy2", "Enemy3"})
    FindTagged(slot, camp, "Ground", tiles);
  for (SceneObject* t : tiles) {
    goals_.push_back(NodeIdOf(*t));
    tiles_.push_back(t);
  }
  soldier_ = Resources::Template("Prefabs/Soldier");
}

uint32_t MarchingArmy::Next() {
  // Unsigned overflow wraps as intended; the low 8 bits are dropped because they repeat soonest in
  // such a generator.
  seed_ = seed_ * 1664525u + 1013904223u;
  return seed_ >> 8;
}

bool MarchingArmy::ok() const { return !buildings_.empty() && !goals_.empty() && soldier_; }

void MarchingArmy::Meet(int n) {
  SceneObject* puff = Resources::Template(EffectPaths::kYan);
  if (!puff || tiles_.empty()) return;
  for (int i = 0; i < n; ++i) {
    SceneObject* tile = tiles_[Next() % tiles_.size()].get();
    // The cast to int comes before the subtraction, which could wrap otherwise; offsets run from
    // -0.4 to 0.4.
    const float dx = float(int(Next() % 5) - 2) * 0.2f;
    const float dz = float(int(Next() % 5) - 2) * 0.2f;
    if (!tile) continue;
    SceneObject* made = Instantiate(puff, nullptr);
    made->setPosition(tile->position() + Vec3{dx, 0.3f, dz});
  }
}

int MarchingArmy::Keep(int target, int perFrame) {
  if (!ok()) return 0;
  int alive = 0;
  for (auto it = army_.begin(); it != army_.end();) {
    Soldier* s = it->get() ? it->get()->getComponent<Soldier>() : nullptr;
    if (!s) {
      it = army_.erase(it);
      continue;
    }
    // A road of 10 nodes at 0.5 per step counts as finished once the timer reaches 5.
    const bool arrived = !s->Road.empty() && s->m_timer / s->oneTime >= float(s->Road.size());
    if (arrived) {
      Scene::Current().Destroy(it->get());
      it = army_.erase(it);
      continue;
    }
    ++alive;
    ++it;
  }
  // perFrame limits attempts, not successes, so the loop ends even when no pick yields a path.
  for (int i = 0; i < perFrame && alive < target; ++i) {
    SceneObject* from = buildings_[Next() % buildings_.size()].get();
    const int goal = goals_[Next() % goals_.size()];
    // A building taken by another camp is no longer the player's to send from.
    if (!from || from->tag() != "Our") continue;
    std::vector<int> path = AStar::GetInstance().FindPath(NodeIdOf(*from), goal);
    // Also guarantees the two last nodes read below.
    if (path.size() < 3) continue;
    SceneObject* s = Instantiate(soldier_, from);
    Soldier* c = s->getComponent<Soldier>();
    c->setRoad(path);
    c->SetCamp("Our");
    // Node ids 1 apart shift the lane along x, others along z.
    const int d = std::abs(path[path.size() - 1] - path[path.size() - 2]);
    const float lane = float(int(Next() % 3) - 1) * 0.25f;
    s->setLocalPosition(d == 1 ? Vec3{lane, 0, 0} : Vec3{0, 0, lane});
    army_.push_back(s);
    ++alive;
  }
  return alive;
}
