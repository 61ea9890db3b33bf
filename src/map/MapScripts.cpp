#include "map/MapScripts.h"

#include "ai/EnemyAI.h"
#include "flow/GameData.h"
#include "map/GroundScript.h"
#include "map/LevelFile.h"
#include "map/LocalData.h"
#include "units/EnemySquar.h"
#include "units/OurSquar.h"

namespace {
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
// How much lower the wall blocks right below the map's columns lie.
constexpr float kGutterDrop = 0.3f;
// Ground tiles lie a little below the buildings and soldiers.
constexpr float kGroundY = -0.45f;

// A copy of a wall band (BottomWall from TopWall, RightWall from LeftWall)
// holds the blocks of this build only. A replay empties the slot and builds
// again in one frame, and the old blocks stay in the band until the frame
// ends: their copies would double the band for the whole level.
SceneObject* CopyBand(SceneObject* band, const std::string& name) {
  SceneObject* copy = Instantiate(band, band->parent());
  for (int i = band->childCount() - 1; i >= 0; --i)
    if (band->child(i)->isMarkedForDestroy()) Scene::Current().DestroyImmediate(copy->child(i));
  copy->setName(name);
  return copy;
}
}  // namespace

void MapScripts::onCopied(const CopyMap& m) {
  for (ObjectRef* r : {&grounds, &ground, &fort, &obstacle, &our, &enemy1, &enemy2, &enemy3, &wall,
                       &topWall, &leftWall, &camera, &winplay, &background, &map, &map2, &playBtn,
                       &mapbaseplate, &skinbtn})
    *r = m.remap(*r);
}

SceneObject* MapScripts::createSceneObject(const ObjectRef& tmpl, const Vec3& localPos,
                                           SceneObject* parent, int nums, int buildingsign) {
  if (!tmpl || !parent) return nullptr;
  SceneObject* copy = Instantiate(tmpl.get(), parent);
  if (copy->findChild("Text")) {
    if (copy->tag() == "Our") {
      if (OurSquar* o = copy->getComponent<OurSquar>()) {
        o->setSquarText(nums);
        o->SetBuilding(buildingsign);
      }
    } else if (copy->tag() != "Obstacle") {
      if (EnemySquar* e = copy->getComponent<EnemySquar>()) {
        e->setSquarText(nums);
        e->SetBuilding(buildingsign);
      }
    }
  }
  copy->setLocalPosition(Vec3(localPos.x, copy->localPosition().y, localPos.z));
  if (!Contains(copy->name(), "wall") && copy->tag() != "Obstacle")
    if (EnemyAI* ai = object()->getComponent<EnemyAI>()) ai->AddHouse(copy);
  return copy;
}

SceneObject* MapScripts::createGround(const ObjectRef& tmpl, const Vec3& localPos,
                                      SceneObject* parent, const std::string& _type) {
  if (!tmpl || !parent) return nullptr;
  SceneObject* copy = Instantiate(tmpl.get(), parent);
  copy->setLocalPosition(localPos);
  if (GroundScript* g = copy->getComponent<GroundScript>()) g->setMaterialByType(_type);
  return copy;
}

bool MapScripts::initGrounds() {
  LocalData& data = LocalData::GetInstance();
  if (!data.InitInfo()) return false;  // InitInfo logged why; the slot stays as it is
  const std::vector<std::string>& L = data._infoDatas;
  if (L.size() < 4) return false;

  const int W = static_cast<int>(LevelFile::Split(L[0]).size()) - 1;
  const int R = static_cast<int>(L.size()) - 3;
  gameMapArray = Grid<ObjectRef>(W, R);
  buildtype = Grid<int>(W, R, 0);
  column = static_cast<float>(R);

  // The check of the file has read the level's tuning already.
  GameData::GetInstance().SetRise(data.lastParse.rise, data.lastParse.limit);

  // Scene data that is missing builds nothing of its kind; say so once.
  std::string missing;
  const std::pair<const ObjectRef*, const char*> needed[] = {
      {&grounds, "grounds"}, {&ground, "ground"}, {&fort, "fort"},     {&obstacle, "obstacle"},
      {&our, "our"},         {&enemy1, "enemy1"}, {&enemy2, "enemy2"}, {&enemy3, "enemy3"},
      {&wall, "wall"},       {&topWall, "topWall"}, {&leftWall, "leftWall"}};
  for (const auto& [ref, name] : needed)
    if (!*ref) missing += std::string(missing.empty() ? "" : ", ") + name;
  if (!missing.empty()) Log::Error("MapScripts: not set in the scene: " + missing);

  NodeManager& nodes = NodeManager::GetInstance();
  SceneObject* parent = grounds.get();
  for (int y = 0; y < R; ++y) {
    const std::vector<std::string> F = LevelFile::Split(L[y + 3]);
    const int fields = static_cast<int>(F.size());
    if (y == 0) {
      nodes.SetMap(fields, static_cast<int>(L.size()) - 2);
      line = static_cast<float>(fields - 1);
    }
    for (int x = 0; x + 1 < fields; ++x) {
      const LevelCell cell = LevelFile::ParseCell(F[x + 1]);
      if (cell.empty) continue;
      const Vec3 pos(widht * static_cast<float>(x), 0, -height * static_cast<float>(y));
      const bool inGrid = x < W;  // a row wider than the header still blocks, builds nothing
      SceneObject* made = nullptr;
      int type = 0;
      const std::string& code = cell.typeCode;
      if (code == "0") {
        made = createSceneObject(wall, pos, parent, 0, 1);
        type = 1;
        // For level designers (--verbose): where each wall cell went, rows and columns from 1.
        if (Log::Verbose())
          Log::Detail("===x : " + std::to_string(y + 1) + "=== z :" + std::to_string(x + 1));
      } else if (code == "1" || code == "2" || code == "3" || code == "4" || code == "5") {
        if (!cell.isGroundMarker()) {
          const ObjectRef& t = code == "1"   ? fort
                               : code == "2" ? our
                               : code == "3" ? enemy1
                               : code == "4" ? enemy2
                                             : enemy3;
          made = createSceneObject(t, pos, parent, cell.count, cell.buildingLevel);
          type = 2;
        } else {
          static const char* kTypes[] = {"Ground", "Our", "Enemy1", "Enemy2", "Enemy3"};
          made = createGround(ground, Vec3(pos.x, kGroundY, pos.z), parent, kTypes[code[0] - '1']);
          type = 3;
        }
      } else if (code == "9") {
        made = createSceneObject(obstacle, pos, parent, cell.count, cell.buildingLevel);
      }
      if (inGrid) {
        gameMapArray[x][y] = made;
        buildtype[x][y] = type;
      }
      if (cell.blocks()) nodes.SetObstacle(x, y);
    }
  }
  nodes.SetMapPoint(gameMapArray);
  nodes.Setbuildtype(buildtype);

  const float cameraY = camera ? camera->position().y : 0.0f;
  if (walls) createWalls();
  placePlateAndCamera(cameraY);
  return true;
}

void MapScripts::createWalls() {
  const int halfLeft = LEFT_NUMS / 2;
  const int across = static_cast<int>(line) + LEFT_NUMS;
  if (topWall) {
    for (int r = 1; r <= TOP_NUMS; ++r)
      for (int j = -1; j + 1 < across; ++j)
        createSceneObject(wall,
                          Vec3(widht * static_cast<float>(j) - static_cast<float>(halfLeft - 1), 0,
                               static_cast<float>(r)),
                          topWall.get(), 0, 1);
    SceneObject* bottom = CopyBand(topWall.get(), "BottomWall");
    bottom->translateWorld(Vec3(0, 0, -height * (column + static_cast<float>(TOP_NUMS))));
    // The camera looks at the board from the front: the blocks right below
    // the map's columns lie a little lower, or their tops would hide the
    // front of the bottom row. (The next row out stands in front of them
    // and hides their sides.)
    for (const auto& block : bottom->children()) {
      const Vec3 p = block->localPosition();
      if (p.z == static_cast<float>(TOP_NUMS) && p.x > -widht * 0.5f && p.x < widht * (line - 0.5f))
        block->setLocalPosition(Vec3(p.x, p.y - kGutterDrop, p.z));
    }
    // In front of the band, one wide flat block at the height of its tops
    // runs on out of any view, so that the band's front face never shows as
    // a dark bar across a zoomed-out view.
    if (wall) {
      SceneObject* apron = Instantiate(wall.get(), object());
      apron->setName("BottomApron");
      const float depth = 80;
      // From the middle of the band's last row of blocks onwards.
      apron->setPosition(Vec3(line * 0.5f, bottom->position().y,
                              object()->position().z - height * (column + TOP_NUMS - 1) -
                                  depth * 0.5f));
      apron->setLocalScale(Vec3(line + LEFT_NUMS + 200.0f, 1, depth));
    }
  }
  if (leftWall) {
    for (int i = 0; i < halfLeft; ++i)
      for (int g = 0; static_cast<float>(g) < column; ++g)
        createSceneObject(wall,
                          Vec3(-static_cast<float>(i + 1), 0, -(static_cast<float>(g) * height)),
                          leftWall.get(), 0, 1);
    SceneObject* right = CopyBand(leftWall.get(), "RightWall");
    right->translateWorld(Vec3(widht * (line + static_cast<float>(halfLeft)), 0, 0));
  }
}

namespace {
// The slot whose board the camera frames: the one fitted last.
ObjectRef& Framing() {
  static ObjectRef framing;
  return framing;
}
}  // namespace

void MapScripts::Update(float dt) {
  (void)dt;
  if (Framing().get() != object()) return;
  if (Screen::width() != fitWidth || Screen::height() != fitHeight) refitView();
}

void MapScripts::refitView() {
  if (!camera || !grounds || !camera->camera()) return;
  const float r = ZoomShortfall();
  const BoardView::Correction next = BoardView::Fit(
      *camera, fitSize + r, object()->position() + fitFromSlot + Vec3(0, 0, -r), *grounds);
  camera->camera()->orthographicSize += next.size - viewFix.size;
  camera->setPosition(camera->position() + (next.move - viewFix.move));
  viewFix = next;
  fitWidth = Screen::width();
  fitHeight = Screen::height();
}

void MapScripts::placePlateAndCamera(float cameraY) {
  if (mapbaseplate) {
    mapbaseplate->setLocalPosition(Vec3(line * 0.5f - 0.5f, -1.2f, 0.75f - column * 0.5f));
    mapbaseplate->setLocalScale(Vec3(1 + column * 0.74f, 1 + line * 1.14f, 1));
  }
  if (!camera) return;
  GameData& game = GameData::GetInstance();
  float size = game.cameraaphicSize + 10;
  if (line > static_cast<float>(MAX_WIDTH_NUMS)) size = line + 2 + game.cameraaphicSize;
  // Tall, narrow maps: fit the height. In single precision 5/3 itself does not pass.
  if (line > 0 && column / line > 1.6666666f) size = 2 + column / 15 * 9 + game.cameraaphicSize;
  const Vec3 fitted(line * 0.5f - 0.5f, cameraY, -9.5f - (column - 11) * 0.5f);
  // The correction is made for the fight's view (the fit without the
  // offsets, and what the zooms leave of the opening view); the sequences'
  // zooms and slides then move from there.
  fitSize = size - game.cameraaphicSize;
  fitFromSlot = fitted - object()->position();
  const float r = ZoomShortfall();
  viewFix = grounds ? BoardView::Fit(*camera, fitSize + r, fitted + Vec3(0, 0, -r), *grounds)
                    : BoardView::Correction{};
  fitWidth = Screen::width();
  fitHeight = Screen::height();
  Framing() = object();
  if (CameraData* cam = camera->camera()) cam->orthographicSize = size + viewFix.size;
  camera->setPosition(fitted + viewFix.move + Vec3(0, 0, game.cameraaddz));
}
