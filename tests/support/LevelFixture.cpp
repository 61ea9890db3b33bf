/*
 * Turns a short level text into a running map that a test can play with the pointer. The
 * constructor resets the game and points the data files at a fresh folder; Load writes the level
 * there, builds the scene on first use and lets MapScripts read the file and fill the map. From
 * then on cells are named by node id, column * 100 + row, which At looks up and ScreenOfNode turns
 * into a pixel. The gesture helpers feed such pixels to the driver and run frames, so the game
 * sees them as ordinary input.
 */
#include "support/LevelFixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ai/EnemyAI.h"
#include "content/BuildingTemplates.h"
#include "content/Content.h"
#include "feedback/AudioManager.h"
#include "feedback/Guide.h"
#include "flow/GameData.h"
#include "flow/GameReset.h"
#include "flow/PlayerData.h"
#include "map/MapScripts.h"
#include "map/NodeManager.h"
#include "units/Soldier.h"
#include "units/SquarCore.h"

namespace {

// A stream writes the short form, 2 as "2" and 0.5 as "0.5", where std::to_string would give
// "2.000000".
std::string NumberText(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The process id separates test programs running at once and the counter separates fixtures within
// one. Removing the folder first clears leftovers from an earlier process that had the same id.
std::string FreshFolder() {
  static std::atomic<int> counter{0};
  const auto dir = std::filesystem::temp_directory_path() /
                   ("tintwar-level-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "maps");
  return dir.string();
}

}  // namespace

LevelFixture::LevelFixture() : LevelFixture(Options{}) {}

LevelFixture::LevelFixture(Options o) : options(o), driver(o.frameTime) {
  ResetGame();
  Store::CloseInMemory();
  Log::SetConsole(false);
  // Cleared after ResetGame, so lines logged by the reset do not show up in a test's captured log.
  Log::ClearCaptured();
  LoadContent();
  folder = FreshFolder();
  DataFiles::SetFolder(folder);
}

// The error_code form keeps a failed removal from throwing out of the destructor.
LevelFixture::~LevelFixture() {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// Level({"2:7,0,3:0"}) gives the lines "map,1,2,3", "rise,0,0,0", "limit,0,0,0" and "1,2:7,0,3:0".
// The width is the largest number of commas in a row plus one, here 3; row labels count from 1,
// although node ids count rows from 0.
std::string LevelFixture::Level(const std::vector<std::string>& rows, float risePlayer,
                                float riseFort, float riseOther, float limitPlayer, float limitFort,
                                float limitOther) {
  size_t width = 0;
  for (const std::string& r : rows)
    width = std::max<size_t>(width, static_cast<size_t>(std::count(r.begin(), r.end(), ',')) + 1);
  // Appended piece by piece (GCC 12 warns falsely about "," + std::string).
  std::string text = "map";
  for (size_t i = 0; i < width; ++i) {
    text += ',';
    text += std::to_string(i + 1);
  }
  for (const char* label : {"\nrise,", "\nlimit,"}) {
    // label[0] is the line break, so the letter that tells the two lines apart is at index 1.
    const bool rise = label[1] == 'r';
    text += label;
    text += NumberText(rise ? risePlayer : limitPlayer);
    text += ',';
    text += NumberText(rise ? riseFort : limitFort);
    text += ',';
    text += NumberText(rise ? riseOther : limitOther);
  }
  for (size_t y = 0; y < rows.size(); ++y) {
    text += '\n';
    text += std::to_string(y + 1);
    text += ',';
    text += rows[y];
  }
  return text;
}

void LevelFixture::WriteDataFile(const std::string& relativePath, const std::string& text) {
  const auto path = std::filesystem::path(folder) / relativePath;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void LevelFixture::BuildScene() {
  // A second Load keeps the scene and its objects and only runs initGrounds again on the same
  // MapScripts.
  if (slot) return;
  Scene& scene = Scene::Current();
  camera = scene.CreateObject("Camera");
  camera->addCamera();
  camera->setPosition(Vec3(0, 20, 0));
  camera->setLocalEulerAngles(Vec3(90, 0, 0));  // straight down, +z (row 0) at the top

  slot = scene.CreateObject("Map1");
  grounds = scene.CreateObject("Grounds", slot);
  SceneObject* topWall = scene.CreateObject("TopWall", slot);
  SceneObject* leftWall = scene.CreateObject("LeftWall", slot);
  SceneObject* plate = scene.Instantiate(Resources::Template(ScenePaths::kBasePlate), slot);
  plate->setName("BasePlate");

  scripts = slot->addComponent<MapScripts>();
  SetMapTemplates(*scripts);
  scripts->grounds = grounds;
  scripts->topWall = topWall;
  scripts->leftWall = leftWall;
  scripts->camera = camera;
  scripts->mapbaseplate = plate;
  scripts->map = slot;
  ai = slot->addComponent<EnemyAI>();
  guide = slot->addComponent<Guide>();
  // The drag arrow: an interface image the EnemyAI places and hides.
  arrow = scene.CreateObject("arrow");
  arrow->addUi()->catchesPointer = false;
  arrow->setActive(false);
  ai->arrow = arrow;
  // Sound, for the capture sound (no music: tests listen to the occupy source).
  SceneObject* sound = scene.CreateObject("Audio");
  audio = sound->addComponent<AudioManager>();
  audio->playMusicOnStart = false;
  GameData::GetInstance().nowmap = 1;
  GameData::GetInstance().stopai = !options.opponentsAct;
}

// The file and the level number must both be in place before initGrounds, which builds the map
// from them.
bool LevelFixture::Load(const std::string& levelText, int level) {
  WriteDataFile("maps/map" + std::to_string(level) + ".csv", levelText);
  PlayerData::GetInstance().setLevelInfo(level);
  BuildScene();
  built = scripts->initGrounds();
  return built;
}

void LevelFixture::StartFight() {
  PlayerData::GetInstance().isfighting = true;
  driver.Frame();
}

SceneObject* LevelFixture::At(int nodeId) const {
  if (!scripts || nodeId < 0) return nullptr;
  // Node id 203 is column 2, row 3. The row has two digits, so it can run from 0 to 99.
  const int x = nodeId / 100, y = nodeId % 100;
  if (!scripts->gameMapArray.contains(x, y)) return nullptr;
  return scripts->gameMapArray[x][y].get();
}

SquarCore* LevelFixture::Squar(int nodeId) const { return Twin<SquarCore>(nodeId); }

// -1 means that no building stands there, which keeps it apart from a building with 0 troops.
int LevelFixture::Count(int nodeId) const {
  SquarCore* s = Squar(nodeId);
  return s ? s->GetCount() : -1;
}

Vec2 LevelFixture::ScreenOf(const Vec3& world) const {
  const Vec3 p = CameraMath::WorldToScreenPoint(*camera, world);
  return Vec2{p.x, p.y};
}

Vec2 LevelFixture::ScreenOfNode(int nodeId) const {
  if (SceneObject* o = At(nodeId)) return ScreenOf(o->position());
  // A cell without an object still has a place on the grid: rows run towards -z, so 203 lies at
  // (2, 0, -3).
  return ScreenOf(Vec3(static_cast<float>(nodeId / 100), 0, -static_cast<float>(nodeId % 100)));
}

void LevelFixture::PressAt(int nodeId) {
  driver.Press(ScreenOfNode(nodeId));
  driver.Frame();
}

void LevelFixture::MoveTo(int nodeId) { MoveToScreen(ScreenOfNode(nodeId)); }

void LevelFixture::MoveToScreen(Vec2 screen) {
  driver.Move(screen);
  driver.Frame();
}

void LevelFixture::ReleaseAt(int nodeId) { ReleaseAtScreen(ScreenOfNode(nodeId)); }

void LevelFixture::ReleaseAtScreen(Vec2 screen) {
  driver.Release(screen);
  driver.Frame();
}

// Both end points are worked out before the press, so the path stays fixed while frames run. With
// 4 steps t is 0.25, 0.5, 0.75 and 1, so the last move already reaches the target before the
// release. With 0 steps the loop is skipped and the pointer is released at the target directly.
void LevelFixture::DragBetween(int fromNode, int toNode, int steps) {
  const Vec2 a = ScreenOfNode(fromNode);
  const Vec2 b = ScreenOfNode(toNode);
  driver.Press(a);
  driver.Frame();
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    driver.Move(Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    driver.Frame();
  }
  driver.Release(b);
  driver.Frame();
}

// Soldiers are children of the building that sent them, so the search goes one level below it. Any
// negative id searches all children of grounds and needs the scene to be built; an id with nothing
// standing there gives an empty list.
std::vector<SceneObject*> LevelFixture::Soldiers(int nodeId) const {
  std::vector<SceneObject*> out;
  auto collect = [&out](SceneObject* building) {
    for (const auto& child : building->children())
      if (child->getComponent<Soldier>() && !child->isDestroyed() && !child->isMarkedForDestroy())
        out.push_back(child.get());
  };
  if (nodeId >= 0) {
    if (SceneObject* b = At(nodeId)) collect(b);
    return out;
  }
  for (const auto& child : grounds->children()) collect(child.get());
  return out;
}
