#include "flow/GameManage.h"

#include <algorithm>

#include "ai/EnemyAI.h"
#include "flow/Campaign.h"
#include "flow/GameData.h"
#include "flow/GameScene.h"
#include "flow/LevelSelect.h"
#include "flow/LevelStars.h"
#include "flow/PlayerData.h"
#include "flow/UiParts.h"
#include "map/LevelFile.h"
#include "map/LocalData.h"
#include "map/MapScripts.h"
#include "platform/DataFiles.h"
#include "platform/Events.h"
#include "skins/GetSkin.h"
#include "skins/SkinData.h"
#include "units/OurSquar.h"

namespace {

constexpr const char* kStarPicture = "Texture/UI/star";
constexpr const char* kStarOffPicture = "Texture/UI/staroff";

using UiParts::Show;
using UiParts::Shown;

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
  if (level < 1 || level > PlayerData::kHighestLevel) {
    if (reason)
      *reason = "no level " + std::to_string(level) + " (levels run from 1 to " +
                std::to_string(PlayerData::kHighestLevel) + ")";
    return false;
  }
  std::string why;
  std::optional<std::string> text = DataFiles::ReadAll(path, &why, LevelFile::kMaxFileBytes);
  if (!text) {
    if (reason)
      *reason = why.empty() ? "no level file " + path
                            : path + ":0:0: cannot read the level file: " + why;
    return false;
  }
  LevelParse parse = LevelFile::Parse(*text);
  if (!parse.ok) {
    if (reason) *reason = LevelFile::Describe(path, parse.error);
    return false;
  }
  return true;
}

bool GameManage::CampaignComplete(int level) {
  // The campaign file lists every level; a level file missing inside it is
  // a broken install, not the end.
  const int last = Campaign::GetInstance().LastLevel();
  return level >= last && !LocalData::TryLoadFile(LocalData::LevelPath(level + 1));
}

int GameManage::HighestPlayableBelow(int level) {
  // Level files are numbered densely from 1; a search further down than a
  // few thousand levels only happens with a damaged store.
  constexpr int kSearchDepth = 5000;
  const int top = std::min(level > 1 ? level - 1 : 1, PlayerData::kHighestLevel);
  for (int l = top; l >= 1 && l > top - kSearchDepth; --l)
    if (LevelPlayable(l)) return l;
  return 0;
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
    // build with more levels, a wrong data folder) falls back to the stored
    // level, else to the highest playable level below it. The fallback is
    // played without lowering the stored level: whatever the data folder
    // holds, the progress stored over it stays.
    int fallback = player.getLevelInfo();
    if (fallback == level || !LevelPlayable(fallback)) fallback = HighestPlayableBelow(fallback);
    if (fallback == 0) {
      ShowNoLevels(level);
      return;
    }
    Log::Error("level " + std::to_string(level) + " cannot be played (" + reason +
               "); starting at level " + std::to_string(fallback));
    player.PlayHeldBack(fallback);
    level = fallback;
  } else {
    player.setLevelInfo(level);
  }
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

void GameManage::ShowNoLevels(int level) {
  // Nothing to play: say where the game looked, offer no play button, and
  // write nothing (the stored progress is kept for the right data folder).
  noLevels = true;
  Log::Error("no level to play: no readable level file in " + DataFiles::Folder() +
             "/maps (looked for map" + std::to_string(level) +
             ".csv and the levels below it); the stored progress is kept as it is");
  initUI();
  Show(map, false);  // its empty base plate would stand alone on the screen
  Show(backgroundlose, true);
  SetLabel(nextInfo, "No levels found");
  Show(nextInfo, true);
}

void GameManage::Update(float dt) {
  Scene& scene = Scene::Current();
  const bool hold = OverlayUp();
  if (hold && !scene.paused()) CancelDrags();
  scene.SetPaused(hold);
  PlayerData& player = PlayerData::GetInstance();
  if (player.isfighting && player.fightClock) player.fightTime += dt;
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
  const int level = player.getLevelInfo();
  lastStars = LevelStars::Earned(LevelStars::For(level), player.fightTime);
  LevelStars::Record(level, lastStars);
  StartSequence(PopStars(lastStars));

  // No level follows the highest level number (nor could the number count on).
  const int next = level < PlayerData::kHighestLevel ? level + 1 : level;
  noNextReason.clear();
  noNextLevel = next == level || !LevelPlayable(next, &noNextReason);
  if (noNextLevel) {
    // No level to go on to: the level number stays at the last playable
    // level, and the next-level button plays that level again. Past the
    // campaign's last level that is the campaign's end, not a fault.
    if (CampaignComplete(level)) {
      noNextReason = kCampaignComplete;
      Log::Info("campaign complete: level " + std::to_string(level) + " was the last");
    } else {
      Log::Error("no level " + std::to_string(next) + ": " + noNextReason);
    }
    SetLabel(nextInfo, noNextReason);
    Show(nextInfo, true);
    return;
  }
  player.setLevelInfo(next);
}

Sequence GameManage::PopStars(int earned) {
  for (int i = 0; i < 3; ++i) {
    if (!winStars[i] || !winStars[i]->ui()) continue;
    winStars[i]->ui()->picture = i < earned ? kStarPicture : kStarOffPicture;
    winStars[i]->setLocalScale(Vec3(0, 0, 0));
  }
  // The ribbon pops in first (0.3 s), then each star in turn.
  co_await WaitSeconds(0.25f);
  for (int i = 0; i < 3; ++i) {
    if (winStars[i]) Tween::ScaleLocal(winStars[i].get(), Vec3(1, 1, 1), 0.25f, Ease::OutBack);
    co_await WaitSeconds(0.15f);
  }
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
  // After the campaign's last level there is no next one: Next opens the
  // level select over the win screen, to play any level again.
  if (noNextLevel && noNextReason == kCampaignComplete && levelSelect) {
    OpenLevels();
    return;
  }
  initUI();
  // The skin button belongs to the end screen that is going: it must not
  // float over the slide to the next level.
  Show(skinbtn, false);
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

void GameManage::ToggleDebugPanel() {
  const bool open = !Shown(debugbtn);
  for (const ObjectRef& o : {writelevel, writeisdead, writedye, debugbtn}) Show(o, open);
}

bool GameManage::DeBug() {
  int level = 0;
  if (!LevelFile::ParseWhole(FieldText(writelevel), level) ||
      level > PlayerData::kHighestLevel) {
    Log::Error("debug panel: the level field is not a whole number from 0 to " +
               std::to_string(PlayerData::kHighestLevel));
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
  ReturnToStartScreen();
  Show(levelText, true);
  Show(debugbtn, false);
  Show(writeisdead, false);
  Show(writelevel, false);
  Show(writedye, false);
}

void GameManage::ReturnToStartScreen() {
  GameData& game = GameData::GetInstance();
  const int now = game.nowmap;
  const int other = now == 1 ? 2 : 1;

  // This may come at any moment, also on the win screen or during a slide:
  // stop the camera sequences, put the other slot back empty and hidden at
  // its place, and undo the camera offsets they left, so that the rebuild
  // below starts from a plain camera fit.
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
  Show(skinbtn, false);
  Show(backgroundlose, true);
  Show(playBtn, true);
}

bool GameManage::InFight() const {
  const PlayerData& player = PlayerData::GetInstance();
  return player.isfighting && player.fightClock;
}

bool GameManage::OverlayUp() const {
  return Shown(pauseMenu) || Shown(levelSelect) || Shown(settingsPanel) || Shown(debugbtn);
}

void GameManage::CancelDrags() {
  for (OurSquar* building : Scene::Current().FindComponents<OurSquar>()) building->CancelDrag();
}

void GameManage::OpenPause() {
  if (!InFight()) return;
  Events::Report("button", {{"name", "pauseBtn"}});
  Show(pauseMenu, true);
  CancelDrags();
  Scene::Current().SetPaused(true);
}

void GameManage::Resume() {
  Events::Report("button", {{"name", "resumeBtn"}});
  Show(pauseMenu, false);
}

void GameManage::RestartLevel() {
  Events::Report("button", {{"name", "restartBtn"}});
  Show(pauseMenu, false);
  ReturnToStartScreen();
  if (MapScripts* scripts = SlotScripts(GameData::GetInstance().nowmap)) scripts->startAI();
}

void GameManage::OpenLevels() {
  Events::Report("button", {{"name", "levelsBtn"}});
  if (!levelSelect) return;
  if (LevelSelect* screen = levelSelect->getComponent<LevelSelect>()) screen->Open();
  CancelDrags();
  Scene::Current().SetPaused(true);
}

void GameManage::CloseLevels() { Show(levelSelect, false); }

bool GameManage::GoToLevel(int level) {
  std::string reason;
  if (!LevelPlayable(level, &reason)) {
    Log::Error("level " + std::to_string(level) + " cannot be played (" + reason + ")");
    return false;
  }
  Events::Report("level_pick", {{"level", level}});
  PlayerData::GetInstance().setLevelInfo(level);
  Show(levelSelect, false);
  Show(pauseMenu, false);
  ReturnToStartScreen();
  return true;
}

void GameManage::OnBack() {
  if (Shown(settingsPanel)) {
    Show(settingsPanel, false);
  } else if (Shown(levelSelect)) {
    CloseLevels();
  } else if (Shown(pauseMenu)) {
    Resume();
  } else if (Shown(debugbtn)) {
    ToggleDebugPanel();
  } else {
    OpenPause();
  }
}

void GameManage::OnAppAway() {
  if (InFight() && !OverlayUp()) OpenPause();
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
  for (const char* name : {"RightWall", "BottomWall", "BottomApron"})
    if (SceneObject* copy = slot->findChild(name)) scene.Destroy(copy);
}
