// Templates of buildings, soldiers, skins and the map's cell objects.

#include "content/BuildingTemplates.h"

#include <string>

#include "content/Content.h"
#include "content/EffectTemplates.h"
#include "content/TemplateParts.h"
#include "feedback/Shake.h"
#include "map/GroundScript.h"
#include "map/MapScripts.h"
#include "platform/Engine.h"
#include "units/EnemySquar.h"
#include "units/OurSquar.h"
#include "units/Soldier.h"

namespace {

using TemplateParts::Box;
using TemplateParts::Draw;

constexpr float kStandY = -0.4f;  // base of buildings and soldier models, on the tiles

Material MaterialAt(const std::string& path) {
  if (const Material* m = Resources::Has(path) ? Resources::LoadMaterial(path) : nullptr) return *m;
  Material white;
  white.name = path;
  return white;
}

// ------------------------------------------------------------ models and skins

void MakeBuildingModels() {
  for (int level = 1; level <= 3; ++level) {
    const std::string n = std::to_string(level);
    SceneObject* m = Resources::NewTemplate("Prefabs/Building/box_0" + n, "box_0" + n);
    Draw(m, ("building" + n).c_str(), MaterialAt("Material/Fort"));
  }
}

// Skin models: the root holds a child "box" whose first material the camp
// colour replaces (soldiers) or that keeps its white (decorations carry their
// own colours in the mesh).
void MakeSkins() {
  for (int n = 1; n <= 5; ++n) {
    const std::string k = std::to_string(n);
    SceneObject* sold = Resources::NewTemplate("Prefabs/SoldieSkin/sold" + k, "sold" + k);
    Draw(Resources::NewTemplateChild(sold, "box"), ("soldier" + k).c_str(), MaterialAt("Material/zidan_01"));
    SceneObject* dec = Resources::NewTemplate("Prefabs/DecorateSkin/decskin" + k, "decskin" + k);
    Draw(Resources::NewTemplateChild(dec, "box"), ("deco" + k).c_str(), Material{});
  }
}

// The soldier: "Model" for the skin (turned to the heading), made on demand. Its dye
// effects, "yan_2" with the hidden "ranse_0".."ranse_3" of camps 1..4, are a
// template of their own that a soldier copies onto itself only when it dyes
// a tile: most soldiers never do, and thousands march at once.
void MakeSoldier() {
  SceneObject* s = Resources::NewTemplate(ScenePaths::kSoldier, "Soldier");
  // 0.24 across: side by side in a wave (0.25 apart) soldiers do not touch.
  Box(s, Vec3(0, 0.1f, 0), Vec3(0.24f, 0.4f, 0.24f));
  s->addComponent<Soldier>();
  SceneObject* model = Resources::NewTemplateChild(s, "Model");
  model->setLocalPosition(Vec3(0, kStandY, 0));
  // A soldier makes its "Model" and skin only when something asks for them;
  // until then it is drawn as its stand-in (SetCamp picks mesh and colour).
  s->setChildrenOnDemand(true);
  s->addStandIn()->offset = model->localPosition();
  SceneObject* yan2 = Resources::NewTemplate(EffectPaths::kSoldierDye, "yan_2");
  yan2->setLocalPosition(Vec3(0, kStandY + 0.02f, 0));
  for (int i = 0; i < 4; ++i) {
    SceneObject* dye = Resources::NewTemplateChild(yan2, "ranse_" + std::to_string(i));
    dye->setActive(false);
    dye->setLocalScale(Vec3(0.8f, 1, 0.8f));
    Draw(dye, "ring", MaterialAt("Material/zidan_0" + std::to_string(i + 1)));
    dye->addAnimator()->state = "ranse_0";
    ParticleEffect* p = dye->addParticles();
    p->kind = "dye";
    p->color = MaterialAt("Material/zidan_0" + std::to_string(i + 1)).color;
    p->duration = 0.8f;
  }
}

// ------------------------------------------------------------ buildings

template <class Twin>
SceneObject* MakeBuilding(const char* path, const char* name, const char* tag) {
  SceneObject* b = Resources::NewTemplate(path, name);
  b->setTag(tag);
  b->setLocalPosition(Vec3(0, kStandY, 0));
  Box(b, Vec3(0, 0.6f, 0), Vec3(1.0f, 1.6f, 1.0f));

  SceneObject* text = Resources::NewTemplateChild(b, "Text");
  text->setLocalPosition(Vec3(0, 1.45f, -0.3f));
  TextLabel* label = text->addLabel();
  label->text = std::to_string(0);  // (a literal here trips a false -Wrestrict in GCC 12)
  label->size = 0.55f;
  label->bold = true;

  // Placeholder model; SetBuilding replaces it with the model of the level.
  SceneObject* box = Resources::NewTemplateChild(b, "box_01");
  Draw(box, "building1", MaterialAt(CampMaterialFor(tag)));

  SceneObject* light = Resources::NewTemplateChild(b, "Light");
  light->setActive(false);
  light->setLocalPosition(Vec3(0, 0.03f, 0));
  light->setLocalScale(Vec3(1.25f, 1, 1.25f));
  Draw(light, "ring", MaterialAt("Material/Light"));

  SceneObject* smoke = Resources::NewTemplateChild(b, "gongzhan_1");
  const char* rings[] = {"SmokeRing", "SmokeRing1", "SmokeRing2", "SmokeRing3"};
  const char* colours[] = {"Material/Our", "Material/Enemy1", "Material/Enemy2", "Material/Enemy3"};
  for (int i = 0; i < 4; ++i) {
    SceneObject* ring = Resources::NewTemplateChild(smoke, rings[i]);
    ring->setActive(false);
    ParticleEffect* p = ring->addParticles();
    p->kind = "smoke";
    p->color = MaterialAt(colours[i]).color;
    p->duration = 1.0f;
  }

  Twin* twin = b->addComponent<Twin>();
  twin->text = text;
  twin->soldier = Resources::Template(ScenePaths::kSoldier);
  b->addComponent<Shake>();
  return b;
}

// ------------------------------------------------------------ map cells

void MakeGround() {
  SceneObject* g = Resources::NewTemplate(ScenePaths::kGround, "Ground");
  g->setTag("Ground");
  // Flat tile: the pulse of a dyed tile works on this 0.1 height scale.
  g->setLocalScale(Vec3(1, 0.1f, 1));
  // In the tile's own (0.1-scaled) space: world centre at the soldiers' height.
  Box(g, Vec3(0, 4.5f, 0), Vec3(0.9f, 6.0f, 0.9f));
  // Every tile copies these materials; short names keep the copies free of
  // heap allocations (thousands of tiles are made per level).
  auto tile = [](const char* camp) {
    Material m = MaterialAt(std::string("Material/Tile/") + camp);
    m.name = std::string("Tile/") + camp;
    return m;
  };
  Draw(g, "tile", tile("Ground"));
  GroundScript* gs = g->addComponent<GroundScript>();
  gs->ground = tile("Ground");
  gs->our = tile("Our");
  gs->Enemy1 = tile("Enemy1");
  gs->Enemy2 = tile("Enemy2");
  gs->Enemy3 = tile("Enemy3");
  gs->material = gs->ground;
}

void MakeObstacle() {
  SceneObject* o = Resources::NewTemplate(ScenePaths::kObstacle, "obstacle");
  o->setTag("Obstacle");
  o->setLocalPosition(Vec3(0, kStandY, 0));
  Box(o, Vec3(0, 0.5f, 0), Vec3(0.9f, 1.2f, 0.9f));
  Draw(o, "obstacle", Material{});
}

// Wall blocks carry no trigger shape: soldiers never walk into a blocked
// cell, and a ray over a wall finds no building either way. Thousands of
// blocks stand around every map, so leaving them out keeps contacts cheap.
void MakeWall() {
  SceneObject* w = Resources::NewTemplate(ScenePaths::kWall, "wall");
  w->setTag("Wall");
  Draw(w, "wall", MaterialAt("Material/Wall"));
}

// The board under the map. The "plate" mesh lies in its own xy plane; turned
// so that its first scale axis runs along the rows (world z) and its second
// along the columns (world x), as the map build scales it.
void MakeBasePlate() {
  SceneObject* p = Resources::NewTemplate(ScenePaths::kBasePlate, "BasePlate");
  p->setLocalEulerAngles(Vec3(90, 90, 0));
  Draw(p, "plate", MaterialAt("Material/Plate"));
}

}  // namespace

void SetMapTemplates(MapScripts& s) {
  s.ground = Resources::Template(ScenePaths::kGround);
  s.fort = Resources::Template(ScenePaths::kFort);
  s.obstacle = Resources::Template(ScenePaths::kObstacle);
  s.our = Resources::Template(ScenePaths::kOur);
  s.enemy1 = Resources::Template(ScenePaths::kEnemy1);
  s.enemy2 = Resources::Template(ScenePaths::kEnemy2);
  s.enemy3 = Resources::Template(ScenePaths::kEnemy3);
  s.wall = Resources::Template(ScenePaths::kWall);
}

void LoadBuildingTemplates() {
  MakeBuildingModels();
  MakeSkins();
  MakeSoldier();  // before the buildings, which keep it as their soldier template
  MakeBuilding<OurSquar>(ScenePaths::kOur, "build_our", "Our");
  MakeBuilding<EnemySquar>(ScenePaths::kEnemy1, "build_Enemy1", "Enemy1");
  MakeBuilding<EnemySquar>(ScenePaths::kEnemy2, "build_Enemy2", "Enemy2");
  MakeBuilding<EnemySquar>(ScenePaths::kEnemy3, "build_Enemy3", "Enemy3");
  SceneObject* fort = MakeBuilding<EnemySquar>(ScenePaths::kFort, "build_Fort", "Fort");
  AddTurret(fort);
  MakeGround();
  MakeObstacle();
  MakeWall();
  MakeBasePlate();
}
