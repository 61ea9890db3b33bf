#include "units/SquarCore.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ai/EnemyAI.h"
#include "feedback/Shake.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "skins/SkinData.h"
#include "units/Soldier.h"

namespace {
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
// Where the decoration sits on a level-2 house (its roof is higher and further back).
const Vec3 kHatOnLevel2{0.106f, 0.886f, -0.253f};
}  // namespace

std::string SmokeRingFor(const std::string& camp) {
  if (camp == "Enemy1") return "SmokeRing1";
  if (camp == "Enemy2") return "SmokeRing2";
  if (camp == "Enemy3") return "SmokeRing3";
  return "";
}

std::string CampMaterialFor(const std::string& tag) {
  if (tag == "Our") return "Material/Our";
  if (tag == "Enemy1") return "Material/Enemy1";
  if (tag == "Enemy2") return "Material/Enemy2";
  if (tag == "Enemy3") return "Material/Enemy3";
  return "Material/Fort";
}

int NodeIdOf(const SceneObject& obj) {
  const Vec3 p = obj.position();
  return RoundHalfEven(p.x) * 100 - RoundHalfEven(p.z);
}

void SquarCore::onCopied(const CopyMap& m) {
  text = m.remap(text);
  hat = m.remap(hat);
}

int SquarCore::GetCount() const {
  SceneObject* t = text ? text.get() : object()->findChild("Text");
  if (!t || !t->label()) return 0;
  const std::string& s = t->label()->text;
  int value = 0;
  const char* first = s.data();
  if (!s.empty() && s[0] == '+') ++first;
  auto res = std::from_chars(first, s.data() + s.size(), value);
  return res.ec == std::errc() ? value : 0;
}

void SquarCore::SetCount(int value) {
  SceneObject* t = text ? text.get() : object()->findChild("Text");
  if (!t) return;
  TextLabel* label = t->label() ? t->label() : t->addLabel();
  label->text = std::to_string(value);
}

void SquarCore::setSquarText(int _nums) {
  nums = _nums;
  SetCount(_nums);
}

void SquarCore::ChangePointNum(int num) { SetCount(SaturatingAdd(GetCount(), num)); }

void SquarCore::getText() {
  text = object()->findChild("Text");
  soldier = Resources::Template("Prefabs/Soldier");
  if (!hat) hat = object()->findChild("mysign");
  setRise();
}

void SquarCore::setRise() {
  GameData& game = GameData::GetInstance();
  riseSpeed = game.GetRiseSpeed(KindIndex());
  numLimit = game.GetNumLimit(KindIndex());
}

void SquarCore::PaintModel(const std::string& materialPath) {
  if (SceneObject* model = object()->findChild("box_01"))
    GameData::GetInstance().ChangeMeshRender(model, materialPath);
}

void SquarCore::PlaySmoke(const std::string& ring) {
  if (ring.empty()) return;
  if (SceneObject* smoke = object()->find("gongzhan_1/" + ring)) {
    smoke->setActive(true);
    if (ParticleEffect* p = smoke->particles()) p->play();
  }
}

EnemyAI* SquarCore::SlotAI() const {
  SceneObject* parent = object()->parent();
  SceneObject* slot = parent ? parent->parent() : nullptr;
  return slot ? slot->getComponent<EnemyAI>() : nullptr;
}

void SquarCore::MakeHat(int skin) {
  SceneObject* tmpl = Resources::Template("Prefabs/DecorateSkin/decskin" + std::to_string(skin));
  if (!tmpl) return;
  SceneObject* made = Instantiate(tmpl, object());
  made->setName("mysign");
  made->setActive(ShowsHat());
  if (nowbuildnum == 2) made->setLocalPosition(kHatOnLevel2);
  hat = made;
  nowdecskinnum = skin;
}

void SquarCore::SetBuilding(int num) {
  nowbuildnum = num;
  if (SceneObject* placeholder = object()->findChild("box_01"))
    Scene::Current().DestroyImmediate(placeholder);
  if (SceneObject* tmpl = Resources::Template("Prefabs/Building/box_0" + std::to_string(num))) {
    SceneObject* model = Instantiate(tmpl, object());
    model->setName("box_01");
  }
  // One decoration per building: a second SetBuilding replaces the first hat.
  if (hat) Scene::Current().DestroyImmediate(hat.get());
  MakeHat(SkinData::GetInstance().GetSkin(0, 2));
  PaintModel(ModelMaterial());
}

void SquarCore::DecorationRefresh() {
  if (!isrefresh) return;
  const int k = SkinData::GetInstance().GetSkin(0, 2);
  if (k == nowdecskinnum) return;
  if (hat) Destroy(hat.get());
  MakeHat(k);
}

void SquarCore::Growth(float dt) {
  const int c = GetCount();
  if (!(numLimit > static_cast<float>(c))) return;
  const float period = 1.0f / riseSpeed;
  riseTimer += dt;
  const float due = (riseTimer - lastriseTimer) / period;
  // A rise speed of 0 gives an endless period (no growth); guard the cast.
  if (!(due >= 1.0f) || !std::isfinite(due)) return;
  const int n = SaturatingInt(due);
  // The troops fall due one period apart. A frame owes only a few of them at
  // the rise speeds levels use, and they are added one by one so the timer
  // rounds as it always has; a larger backlog (a huge rise speed, or a timer
  // too coarse to move by one period) is settled in a single step, so a
  // frame's growth costs the same whatever the numbers.
  constexpr int kOneByOne = 16;
  if (n <= kOneByOne) {
    for (int i = 0; i < n; ++i) lastriseTimer += period;
  } else {
    // What a saturated n leaves owing is dropped: the count is at the top.
    lastriseTimer = std::max(lastriseTimer + period * static_cast<float>(n), riseTimer - period);
  }
  SetCount(SaturatingAdd(c, n));
}

void SquarCore::Sparkling(SceneObject* obj, bool on_off) {
  if (!obj) return;
  if (SceneObject* light = obj->findChild("Light")) light->setActive(on_off);
}

void SquarCore::Highlight(float dt) {
  if (isSpark) {
    if (!isdown) {
      object()->translate(Vec3(0, -0.4f, 0));
      isdown = true;
    }
    SparkTimer += dt;
    if (SparkTimer >= 0.2f) {
      isBright = !isBright;
      Sparkling(object(), isBright);
      SparkTimer = 0;
    }
  } else {
    Sparkling(object(), false);
    if (isdown) {
      object()->translate(Vec3(0, 0.4f, 0));
      isdown = false;
    }
  }
}

void SquarCore::Arrival(SceneObject* other) {
  if (!other) return;
  if (other->parent() == object() || Contains(other->name(), "shell")) return;
  const bool isSoldier = Contains(other->name(), "Soldier");
  const std::string& tag = object()->tag();
  if (other->tag() == tag && isSoldier && Reinforces()) {
    ChangePointNum(1);
    return;
  }
  if (other->tag() != tag && isSoldier) {
    Shake* shake = object()->getComponent<Shake>();
    const int c = GetCount();
    if (c >= 1) {
      if (shake) {
        shake->on_off = true;
        shake->isVibrate = other->tag() == "Our";
      }
      SetCount(c - 1);
    } else {
      if (shake) shake->on_off = false;
      ChangeCamp(other->tag());
    }
  }
}

void SquarCore::StreamSetup() {
  if (path.size() < 2) return;
  const int d = std::abs(path[path.size() - 1] - path[path.size() - 2]);
  if (d == 1) {
    // First step along the rows (up or down the map): the row lies across x.
    localPos1 = Vec3(-0.25f, 0, 0);
    localPos2 = Vec3(0, 0, 0);
    localPos3 = Vec3(0.25f, 0, 0);
  } else {
    localPos1 = Vec3(0, 0, 0.25f);
    localPos2 = Vec3(0, 0, 0);
    localPos3 = Vec3(0, 0, -0.25f);
  }
  m_timer = 2;
}

SquarCore::Wave SquarCore::StreamStep(float dt, int most, int* sent) {
  m_timer += dt;
  if (m_timer < Outtime) return Wave::Waiting;
  m_timer = 0;
  const int n = SendWave(most);
  if (sent) *sent = n;
  return n > 0 ? Wave::Sent : Wave::Ended;
}

int SquarCore::SendWave(int most) {
  const int c = std::min(GetCount(), most);
  if (c >= 3) {
    CreateSoldiers(soldier, localPos1, object());
    CreateSoldiers(soldier, localPos2, object());
    CreateSoldiers(soldier, localPos3, object());
  } else if (c == 2) {
    CreateSoldiers(soldier, localPos1, object());
    CreateSoldiers(soldier, localPos2, object());
  } else if (c == 1) {
    CreateSoldiers(soldier, localPos2, object());
  } else {
    return 0;
  }
  const int sent = std::min(c, 3);
  SetCount(GetCount() - sent);
  return sent;
}

SceneObject* SquarCore::CreateSoldiers(const ObjectRef& tmpl, const Vec3& localPos,
                                       SceneObject* parent) {
  if (!tmpl || !parent) {
    OnNoSoldierTemplate();
    return nullptr;
  }
  SceneObject* made = Instantiate(tmpl.get(), parent);
  if (Soldier* s = made->getComponent<Soldier>()) {
    s->setRoad(path);
    s->SetCamp(object()->tag());
  }
  made->setLocalPosition(localPos);
  return made;
}

void SquarCore::HandOver(SquarCore& next) const {
  next.nowbuildnum = nowbuildnum;
  next.nowdecskinnum = nowdecskinnum;
  next.hat = hat;
  // A building captured while sunk as a marked source or target is raised
  // again by its new component once nothing marks it.
  next.isdown = isdown;
}
