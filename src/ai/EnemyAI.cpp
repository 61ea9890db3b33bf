#include "ai/EnemyAI.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ai/ScriptTables.h"
#include "platform/Events.h"
#include "feedback/Guide.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "map/AStar.h"
#include "map/MapScripts.h"
#include "map/NodeManager.h"
#include "skins/SkinData.h"
#include "units/EnemySquar.h"
#include "units/Soldier.h"
#include "units/ToolData.h"

namespace {

// Shortest decimal text that reads back as the same float (603 -> "603").
std::string FloatText(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

std::string EnemyAI::CampTag(int camp) {
  // The soldiers' camp numbers are the only ones there are.
  return camp >= 0 && camp <= 4 ? Soldier::CampTagOf(camp) : "";
}

int EnemyAI::CampNumber(const std::string& tag) {
  for (int c = 0; c <= 4; ++c)
    if (tag == Soldier::CampTagOf(c)) return c;
  return -1;
}

void EnemyAI::AddHouse(SceneObject* house) { houseVector.emplace_back(house); }

void EnemyAI::ChangeActionNum(int camp, int num) {
  if (camp >= 2 && camp <= 4) actionNum[camp - 2] += num;
}

void EnemyAI::RefeshCamp(int camp) {
  myCamp.clear();
  fortCamp.clear();
  enemyCamp.clear();
  const std::string tag = CampTag(camp);
  for (const ObjectRef& house : houseVector) {
    if (!house) continue;  // a building removed with its slot
    if (house->tag() == tag)
      myCamp.push_back(house);
    else if (house->tag() == "Fort")
      fortCamp.push_back(house);
    else
      enemyCamp.push_back(house);
  }
}

int EnemyAI::Coordinate(SceneObject* building) const { return NodeIdOf(*building); }

int EnemyAI::GetNum(SceneObject* building) const {
  SceneObject* text = building->findChild("Text");
  if (!text) return 999;
  if (!text->label()) return 0;
  // Labels hold what SetCount wrote, an int; anything else reads as 0.
  int value = 0;
  const std::string& t = text->label()->text;
  std::from_chars(t.data(), t.data() + t.size(), value);
  return value;
}

void EnemyAI::SetArrow(SceneObject* qq, const Vec3& start, const Vec3& end, bool on_off) {
  (void)qq;
  (void)on_off;
  SceneObject* cam = Scene::Current().MainCamera();
  if (!arrow || !cam) return;
  const Vec3 half(static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2),
                  0);
  Vec3 p1 = CameraMath::WorldToScreenPoint(*cam, start) - half;
  Vec3 p2 = CameraMath::WorldToScreenPoint(*cam, end) - half;
  float d = Vec3::Distance(p1, p2);
  float dx = p2.x - p1.x;
  float dy = p2.y - p1.y;
  // One cell of the board on the screen (the camera is orthographic: the
  // same everywhere), so that the arrow behaves alike on every board size.
  const float cell =
      Vec3::Distance(CameraMath::WorldToScreenPoint(*cam, start + Vec3(1, 0, 0)) - half, p1);

  // The image is 2000 pixels long with its head at the right end; the shown
  // part runs from the tail, a gap away from the source, to the head.
  float fill = (d - kArrowGapCells * cell) / 2000;
  if (UiElement* ui = arrow->ui()) ui->fillAmount = fill < 0 ? 0 : (fill > 1 ? 1 : fill);

  // The arrow turns by the same heading rule as soldiers and shells.
  const float angle = ToolData::GetInstance().GetAngle(dx, dy);
  arrow->setLocalEulerAngles(Vec3(0, 0, angle));

  Vec3 pos(p1.x, p1.y, p1.z);
  if (dx != 0) pos.x = p2.x - 1000 * dx / d;
  if (dy != 0) pos.y = p2.y - 1000 * dy / d;
  arrow->setLocalPosition(pos);

  arrow->setActive(d > kArrowShowCells * cell && fill > 0);
}

void EnemyAI::CloseArrow() {
  if (arrow) arrow->setActive(false);
}

void EnemyAI::VideoHand(const Vec3& vector) {
  SceneObject* cam = Scene::Current().MainCamera();
  if (!hand || !cam) return;
  Vec3 p = CameraMath::WorldToScreenPoint(*cam, vector);
  hand->setLocalPosition(p - Vec3(static_cast<float>(Screen::width() / 2 - 40),
                                  static_cast<float>(Screen::height() / 2 + 15), 0));
}

void EnemyAI::Start() {
  ChooseMode();
  SetSkin();
}

void EnemyAI::ChooseMode() {
  // Chosen anew for every level built: a slot that met level 91 first would
  // otherwise carry its finished script into every later level it holds,
  // and those levels' camps would never give an order.
  const int level = PlayerData::GetInstance().getLevelInfo();
  isaiaction = level == 91 || level >= 95;
  aswriteaction.clear();
  aitime = 0;
  aimax = 0;
  ainumst = {0, 0, 0};
}

bool EnemyAI::ScriptOver() const {
  if (aitime == 0) return false;  // not loaded yet: the first frame loads it
  const size_t tracks = std::min<size_t>(aswriteaction.size(), ainumst.size());
  for (size_t k = 0; k < tracks; ++k) {
    const int n = ainumst[k];
    if (n < aimax && n < static_cast<int>(aswriteaction[k].size()) && aswriteaction[k][n][0] != 0)
      return false;
  }
  return true;
}

void EnemyAI::Update(float dt) {
  PlayerData& player = PlayerData::GetInstance();
  startAI = player.isfighting;
  if (!player.isfighting || GameData::GetInstance().stopai) return;

  if (!isguide) {
    // Arm the tutorial once, in the first frame the fight runs.
    if (Guide* guide = object()->getComponent<Guide>()) guide->isguide = true;
    isguide = true;
  }

  if (isaiaction) {
    if (!ScriptOver()) {
      AIAction(dt);
      if (ScriptOver()) {
        // The opening is over. Scripted orders still under way count as the
        // camps' running orders from now on, so that each camp keeps to its
        // limit and the count falls back to zero as they end.
        actionNum = {0, 0, 0};
        for (const ObjectRef& house : houseVector) {
          const EnemySquar* squar = house ? house->getComponent<EnemySquar>() : nullptr;
          if (squar && squar->actionAI) ChangeActionNum(CampNumber(house->tag()), 1);
        }
        Events::Report("script_over", {{"clock", aitime}});
      }
      return;
    }
  }

  if (numLimit == 0) numLimit = GameData::GetInstance().GetNumLimit(2);

  FortTime -= dt;
  StartTime -= dt;
  RageTime -= dt;
  addTime += dt;
  if (addTime < judgeTime || StartTime > 0) return;

  addTime = 0;
  for (int c = 2; c <= 4; ++c) DecisionPass(c);
}

void EnemyAI::clear() {
  SetSkin();
  actionNum = {0, 0, 0};
  houseVector.clear();
  myCamp.clear();
  fortCamp.clear();
  enemyCamp.clear();
  addTime = 0;
  PlayerData::GetInstance().isfighting = false;
  numLimit = 0;
  RageTime = 60;
  FortTime = 90;
  judgeTime = 0.5f;
  isAction = 20;
  isFort = 90;
  isBest = 100;
  StartTime = 2;
  endHandled = false;
  ChooseMode();
}

void EnemyAI::SetSkin() {
  SkinData& skins = SkinData::GetInstance();
  for (int slot = 1; slot <= 3; ++slot) {
    int skin = 1 + static_cast<int>(std::floor(Random::Value() * static_cast<float>(skinnum)));
    skins.SetSkin(slot, skin, 1);
  }
}

void EnemyAI::DecisionPass(int c) {
  RefeshCamp(c);
  if (myCamp.empty()) return;

  // Source: a uniform pick among the camp's buildings.
  size_t pick =
      static_cast<size_t>(std::floor(Random::Value() * static_cast<float>(myCamp.size())));
  if (pick >= myCamp.size()) pick = myCamp.size() - 1;
  SceneObject* source = myCamp[pick].get();
  const int s = Coordinate(source);
  numLimit = GameData::GetInstance().GetNumLimit(2);
  SceneObject* target = source;

  const int sourceNum = GetNum(source);
  if (sourceNum < 6) return;
  if (actionNum[c - 2] >= maxAction) return;

  const float a = 100 * Random::Value();
  if (a < isAction) return;

  float w = 0;
  if (FortTime > 0 && isFort != 0)
    w = 100;
  else if (FortTime < 0)
    w = isFort;
  if (fortCamp.empty() && isFort != 0) isFort = 0;

  const float f = 100 * Random::Value();
  const float b = 100 * Random::Value();
  const bool aimFort = f < w;
  const bool bestChoice = b < isBest;

  AStar& astar = AStar::GetInstance();
  // Troops to beat plus the cells to walk; 999 when out of reach.
  auto cost = [&](SceneObject* candidate) {
    std::vector<int> p = astar.FindPath(s, Coordinate(candidate));
    if (p.empty()) return 999;
    return SaturatingAdd(GetNum(candidate), static_cast<int>(p.size()));
  };

  if (aimFort) {
    if (bestChoice) {
      int best = 999;
      int ties = 1;
      for (const ObjectRef& fort : fortCamp) {
        int k = cost(fort.get());
        if (k < best) {
          target = fort.get();
          best = k;
          ties = 1;
        } else if (k == best) {
          ++ties;
          if (Random::Value() < 1.0f / static_cast<float>(ties)) target = fort.get();
        }
      }
    } else if (!fortCamp.empty()) {
      float n = static_cast<float>(fortCamp.size());
      size_t k = static_cast<size_t>(std::fmod(1000 * a, n));
      if (k < fortCamp.size()) target = fortCamp[k].get();
    }
  } else {
    if (bestChoice) {
      int best = 999;
      for (const ObjectRef& other : enemyCamp) {
        int k = cost(other.get());
        if (k < best) {
          target = other.get();
          best = k;
        }
      }
    } else if (!enemyCamp.empty()) {
      float n = static_cast<float>(enemyCamp.size());
      size_t k = static_cast<size_t>(std::fmod(1000 * a, n));
      if (k < enemyCamp.size()) target = enemyCamp[k].get();
    }

    // Reinforcement: a full building sometimes feeds the camp's weakest one.
    if (static_cast<float>(sourceNum) >= numLimit && 100 * Random::Value() < 20) {
      int lowest = 999;
      for (const ObjectRef& own : myCamp) {
        int n = GetNum(own.get());
        if (n < lowest) {
          lowest = n;
          if (n <= 19) target = own.get();
        }
      }
    }
  }

  if (target == source) return;
  std::vector<int> p = astar.FindPath(s, Coordinate(target));
  if (p.size() < 2) return;

  const int targetNum = GetNum(target);
  const bool worth = sourceNum > SaturatingAdd(targetNum, static_cast<int>(p.size()));
  const bool rage = RageTime < 0 && static_cast<float>(sourceNum) >= numLimit;
  if (!worth && !rage) return;

  EnemySquar* squar = source->getComponent<EnemySquar>();
  if (!squar) return;
  ChangeActionNum(c, 1);
  Events::Report("ai_order", {{"camp", CampTag(c)},
                            {"source", s},
                            {"target", Coordinate(target)},
                            {"troops", sourceNum},
                            {"against", targetNum},
                            {"path", static_cast<int>(p.size())},
                            {"rage", !worth}});
  squar->GetAI(true, p);
}

void EnemyAI::IsEnd() {
  if (endHandled) return;
  RefeshCamp(1);
  size_t live = 0;
  for (const ObjectRef& house : houseVector)
    if (house) ++live;
  MapScripts* scripts = object()->getComponent<MapScripts>();
  if (myCamp.empty()) {
    endHandled = true;
    PlayerData::GetInstance().fightClock = false;
    Events::Report("level_end",
                 {{"level", PlayerData::GetInstance().getLevelInfo()}, {"result", "lose"}});
    if (scripts) StartSequence(scripts->VictoryCamera(1));
  } else if (myCamp.size() + fortCamp.size() == live) {
    endHandled = true;
    PlayerData::GetInstance().fightClock = false;
    Events::Report("level_end",
                 {{"level", PlayerData::GetInstance().getLevelInfo()}, {"result", "win"}});
    if (scripts) StartSequence(scripts->VictoryCamera(2));
  }
}

void EnemyAI::GetAIaction() {
  aswriteaction = ScriptTables::Load(PlayerData::GetInstance().getLevelInfo());
  aimax = aswriteaction.empty() ? 0 : static_cast<int>(aswriteaction[0].size());
}

void EnemyAI::AIAction(float time) {
  if (aitime == 0) GetAIaction();
  aitime += time;

  NodeManager& nodes = NodeManager::GetInstance();
  const size_t tracks = std::min<size_t>(aswriteaction.size(), ainumst.size());
  for (size_t k = 0; k < tracks; ++k) {
    const int n = ainumst[k];
    if (n >= aimax || n >= static_cast<int>(aswriteaction[k].size())) continue;
    const ScriptStep& step = aswriteaction[k][n];
    const float T = step[0];
    const float S = step[1];
    const float G = step[2];
    if (T == 0) continue;
    if (aitime <= T) continue;

    Log::Info("aswriteaction: " + FloatText(S) + "," + FloatText(G));
    const int from = static_cast<int>(S);
    const int to = static_cast<int>(G);
    std::vector<int> p = AStar::GetInstance().FindPath(from, to);

    // The step goes to whatever computer building stands on the source cell.
    EnemySquar* squar = nullptr;
    const int x = from / 100;
    const int y = from % 100;
    if (from >= 0 && x < nodes.GetMaxX() && y < nodes.GetMaxY())
      if (SceneObject* building = nodes.GetMapPoint(from))
        squar = building->getComponent<EnemySquar>();

    if (!squar || p.size() < 2) {
      // Nothing to order here (the cell holds no computer building, or there
      // is no route at this moment): the step is spent and the track moves on.
      Log::Info("script step skipped: " + FloatText(S) + "," + FloatText(G) +
                (squar ? " (no route)" : " (no computer building on the source cell)"));
      Events::Report("script_skip",
                   {{"track", static_cast<int>(k)}, {"step", n}, {"source", from}, {"target", to}});
      ainumst[k] += 1;
      continue;
    }

    Events::Report("script_step", {{"track", static_cast<int>(k)},
                                 {"step", n},
                                 {"source", from},
                                 {"target", to},
                                 {"path", static_cast<int>(p.size())}});
    squar->GetAI(true, p);
    ainumst[k] += 1;
  }
}
