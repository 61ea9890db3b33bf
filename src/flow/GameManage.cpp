#include "flow/GameManage.h"

#include "ai/EnemyAI.h"
#include "platform/Events.h"
#include "flow/GameData.h"
#include "flow/GameScene.h"
#include "flow/PlayerData.h"
#include "map/LevelFile.h"
#include "map/LocalData.h"
#include "map/MapScripts.h"
#include "skins/GetSkin.h"
#include "skins/SkinData.h"

namespace {

void Show(const ObjectRef& o, bool shown) {
  if (o) o->setActive(shown);
}

// The level label shows "Level: " and the number.
void SetLabel(const ObjectRef& o, const std::string& text) {
  if (o && o->label()) o->label()->text = text;
}

std::string FieldText(const ObjectRef& o) {
  if (!o) return "";
  if (o->ui() && o->ui()->isInputField) return o->ui()->inputText;
  if (o->label()) return o->label()->text;
  return "";
}

// The pop-in of an end screen's panel.
void PopIn(const ObjectRef& panel) {
  if (!panel) return;
  panel->setLocalScale(Vec3(0, 0, 0));
  panel->setActive(true);
  Tween::ScaleLocal(panel.get(), Vec3(1, 1, 1), 0.3f, Ease::OutBack);
}

}  // namespace

bool GameManage::LevelPlayable(int level, std::string* reason) {
  const std::string path = LocalData::LevelPath(level);
  std::optional<std::string> text = LocalData::TryLoadFile(path);
  if (!text) {
    if (reason) *reason = "All levels done";
    return false;
  }
  LevelParse parse = LevelFile::Parse(*text);
  if (!parse.ok) {
    if (reason) *reason = LevelFile::Describe(path, parse.error);
    return false;
  }
  return true;
}

int GameManage::HighestPlayableBelow(int level) {
  // Level files are numbered densely from 1; a search further down than a
  // few thousand levels only happens with a damaged store.
  constexpr int kSearchDepth = 5000;
  const int top = level > 1 ? level - 1 : 1;
  for (int l = top; l >= 1 && l > top - kSearchDepth; --l)
    if (LevelPlayable(l)) return l;
  return 1;
}

SceneObject* GameManage::Slot(int mapnum) const { return mapnum == 1 ? map.get() : map2.get(); }

MapScripts* GameManage::SlotScripts(int mapnum) const {
  SceneObject* slot = Slot(mapnum);
  return slot ? slot->getComponent<MapScripts>() : nullptr;
}

EnemyAI* GameManage::SlotAI(int mapnum) const {
  SceneObject* slot = Slot(mapnum);
  return slot ? slot->getComponent<EnemyAI>() : nullptr;
}

void GameManage::Start() {
  PlayerData& player = PlayerData::GetInstance();
  int level = startLevel > 0 ? startLevel : player.getLevelInfo();
  std::string reason;
  if (!LevelPlayable(level, &reason)) {
    // A start level without a usable file (a mistyped --level, a save from a
    // build with more levels) falls back to the stored level, else to the
    // highest playable level below it: a player who got far never lands
    // back on level 1 and loses the progress stored over it.
    int fallback = player.getLevelInfo();
    if (fallback == level || !LevelPlayable(fallback)) fallback = HighestPlayableBelow(fallback);
    Log::Error("level " + std::to_string(level) + " cannot be played (" + reason +
               "); starting at level " + std::to_string(fallback));
    level = fallback;
  }
  player.setLevelInfo(level);
  if (map) slotHome[0] = map->position();
  if (map2) slotHome[1] = map2->position();
  initUI();
  GameData::GetInstance().nowmap = 1;
  if (MapScripts* scripts = SlotScripts(1)) {
    if (scripts->initGrounds()) PlaceLevelExtras(Slot(1), level);
    StartSequence(scripts->VictoryCamera(3));
  }
  Show(backgroundlose, true);
  Show(playBtn, true);
}

void GameManage::initUI() {
  Show(backgroundwin, false);
  Show(backgroundlose, false);
  Show(playBtn, false);
  Show(rePlayBtn, false);
  Show(nextBtn, false);
  Show(gameOver, false);
  Show(youwon, false);
  Show(nextInfo, false);
  SetLabel(levelText, "Level: " + std::to_string(PlayerData::GetInstance().getLevelInfo()));
}

void GameManage::GameOver() {
  PopIn(backgroundlose);
  Show(gameOver, true);
  Show(rePlayBtn, true);
  Show(skinbtn, true);
}

void GameManage::showNextLevel() {
  PopIn(backgroundwin);
  Show(nextBtn, true);
  Show(skinbtn, true);
  Show(youwon, true);

  PlayerData& player = PlayerData::GetInstance();
  const int next = player.getLevelInfo() + 1;
  noNextReason.clear();
  noNextLevel = !LevelPlayable(next, &noNextReason);
  if (noNextLevel) {
    // No level to go on to: the level number stays at the last playable
    // level, and the next-level button plays that level again.
    Log::Error("no level " + std::to_string(next) + ": " + noNextReason);
    SetLabel(nextInfo, noNextReason);
    Show(nextInfo, true);
    return;
  }
  player.setLevelInfo(next);
}

void GameManage::LoseClick() {
  GameData& game = GameData::GetInstance();
  const int now = game.nowmap;
  Events::Report("button", {{"name", "rePlayBtn"}});
  if (MapScripts* scripts = RebuildSlot(now)) scripts->startAI();
}

MapScripts* GameManage::RebuildSlot(int mapnum) {
  cleanMap(mapnum);
  initUI();
  if (EnemyAI* ai = SlotAI(mapnum)) ai->clear();
  Show(ObjectRef(Slot(mapnum)), true);
  MapScripts* scripts = SlotScripts(mapnum);
  if (scripts && scripts->initGrounds())
    PlaceLevelExtras(Slot(mapnum), PlayerData::GetInstance().getLevelInfo());
  return scripts;
}

void GameManage::NextClick() {
  Events::Report("button", {{"name", "nextBtn"}});
  initUI();
  const int now = GameData::GetInstance().nowmap;
  Show(ObjectRef(Slot(now)), true);
  if (EnemyAI* ai = SlotAI(now)) ai->clear();
  if (MapScripts* scripts = SlotScripts(now)) StartSequence(scripts->CameraGo());
}

void GameManage::OpenSkin() {
  Events::Report("button", {{"name", "skinbtn"}});
  SkinData& skins = SkinData::GetInstance();
  Events::Report("skin_open", {{"level", PlayerData::GetInstance().getLevelInfo()},
                             {"soldier", skins.GetSkin(0, 1)},
                             {"decoration", skins.GetSkin(0, 2)}});
  Show(skinshop, true);
  Show(modeldisplay, true);
  if (skinshop)
    if (GetSkin* shop = skinshop->getComponent<GetSkin>()) shop->SetSkin();
  Show(canvas, false);
  Show(ObjectRef(Slot(GameData::GetInstance().nowmap)), false);
  if (camera) {
    float size = camera->camera() ? camera->camera()->orthographicSize : 0;
    GameData::GetInstance().SetLoadCamera(camera->position(), size);
    camera->setPosition(Vec3(4, 18, -13));
    if (camera->camera()) camera->camera()->orthographicSize = 15;
  }
}

bool GameManage::DeBug() {
  int level = 0;
  if (!LevelFile::ParseWhole(FieldText(writelevel), level)) {
    Log::Error("debug panel: the level field is not a whole number");
    return false;
  }
  PlayerData& player = PlayerData::GetInstance();
  player.setLevelInfo(level);
  if (FieldText(writeisdead) == "1") player.deadeffect = false;
  if (FieldText(writedye) == "1") player.isgrounddying = false;
  return true;
}

void GameManage::RefeshDeBug() {
  if (!DeBug()) return;
  GameData& game = GameData::GetInstance();
  const int now = game.nowmap;
  const int other = now == 1 ? 2 : 1;

  // The panel may be used at any moment, also on the win screen or during a
  // slide: stop the camera sequences, put the other slot back empty and
  // hidden at its place, and undo the camera offsets they left, so that the
  // rebuild below starts from a plain camera fit.
  StopAllSequences();
  for (int n : {1, 2}) {
    if (EnemyAI* ai = SlotAI(n)) ai->StopAllSequences();
    if (MapScripts* scripts = SlotScripts(n)) {
      scripts->StopAllSequences();
      if (scripts->winplay) scripts->winplay->setActive(false);
    }
  }
  if (SceneObject* parked = Slot(other); parked && parked->activeSelf()) {
    cleanMap(other);
    parked->setPosition(slotHome[other - 1]);
    parked->setActive(false);
  }
  if (SceneObject* slot = Slot(now)) slot->setPosition(slotHome[now - 1]);
  game.SetCamera(-game.cameraaddz, -game.cameraaphicSize);

  // The rebuild goes into the current slot, which is the one shown, also
  // after a slide to slot 2.
  if (MapScripts* scripts = RebuildSlot(now))
    StartSequence(scripts->VictoryCamera(3));  // the start screen's view, as at game start
  Show(backgroundlose, true);
  Show(playBtn, true);
  Show(levelText, true);
  Show(debugbtn, false);
  Show(writeisdead, false);
  Show(writelevel, false);
  Show(writedye, false);
}

void GameManage::cleanMap(int mapnum) {
  SceneObject* slot = Slot(mapnum);
  if (!slot) return;
  Scene& scene = Scene::Current();
  for (const char* name : {"Grounds", "TopWall", "LeftWall"}) {
    SceneObject* container = slot->findChild(name);
    if (!container) continue;
    for (const auto& child : container->children()) scene.Destroy(child.get());
  }
  for (const char* name : {"RightWall", "BottomWall"})
    if (SceneObject* copy = slot->findChild(name)) scene.Destroy(copy);
}
