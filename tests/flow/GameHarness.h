#pragma once
// A whole game in a test: the real scene built by BuildGameScene, the level
// files shipped in data/, an in-memory store and the headless driver. Helpers
// press buttons by their screen points, as a player would, and end a level
// by real captures (ChangeCamp on the buildings), so that the end check and
// the camera sequences run as in play.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/EnemyAI.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/GameReset.h"
#include "flow/GameScene.h"
#include "flow/PlayerData.h"
#include "headless/HeadlessDriver.h"
#include "map/MapScripts.h"
#include "platform/Engine.h"
#include "units/EnemySquar.h"
#include "units/OurSquar.h"

class GameHarness {
 public:
  /// storedLevel: the level number in the store before the launch (0: none).
  /// startLevel: GameManage::startLevel (0: the stored level).
  explicit GameHarness(int storedLevel, int startLevel = 0, float dt = 1.0f / 60.0f,
                       const std::string& dataFolder = TINTWAR_SOURCE_DIR "/data")
      : driver(dt) {
    ResetGame();
    Store::CloseInMemory();
    Log::SetConsole(false);
    Log::ClearCaptured();
    DataFiles::SetFolder(dataFolder);
    Random::Seed(7);
    if (storedLevel > 0) Store::SetInt("levelInfo", storedLevel);
    LoadHeadlessContent();
    refs = BuildGameScene(startLevel);
    driver.Frame();  // the game start runs in the first frame
  }

  HeadlessDriver driver;
  GameSceneRefs refs;

  int nowmap() const { return GameData::GetInstance().nowmap; }
  SceneObject* slot(int n) const { return refs.Slot(n); }
  SceneObject* current() const { return refs.Slot(GameData::GetInstance().nowmap); }
  MapScripts& scripts(int n) const { return *slot(n)->getComponent<MapScripts>(); }
  EnemyAI& ai(int n) const { return *slot(n)->getComponent<EnemyAI>(); }
  EnemyAI& currentAI() const { return *current()->getComponent<EnemyAI>(); }
  SceneObject* camera() const { return refs.camera; }
  float cameraSize() const { return refs.camera->camera()->orthographicSize; }
  std::string label() const { return manage().levelText->label()->text; }
  GameManage& manage() const { return *refs.manage; }

  static bool Shown(const SceneObject* o) { return o && o->activeInHierarchy(); }
  static bool Shown(const ObjectRef& o) { return Shown(o.get()); }

  /// Presses and releases over a button's screen point (two frames) and
  /// lets one more frame run.
  void Click(const SceneObject* button) {
    Vec2 center, size;
    Ui::ScreenRect(*button, center, size);
    driver.Tap(center);
    driver.Frames(3);
  }
  void Click(const ObjectRef& button) { Click(button.get()); }
  /// Queues a press and release over a button for the next two frames
  /// without running them.
  void Tap(const SceneObject* button) {
    Vec2 center, size;
    Ui::ScreenRect(*button, center, size);
    driver.Tap(center);
  }
  void Tap(const ObjectRef& button) { Tap(button.get()); }

  bool RunUntil(const std::function<bool()>& pred, float maxSeconds = 30) {
    return driver.RunUntil(pred, static_cast<int>(maxSeconds / driver.frameTime()) + 1);
  }

  /// Presses play and waits for the fight start's zoom to finish.
  void Play() {
    Click(refs.playBtn);
    EXPECT_TRUE(PlayerData::GetInstance().isfighting) << "the tap missed the play button";
    driver.RunSeconds(0.5f);
  }

  /// The screen changes shape (a window resized, a phone turned); one frame
  /// runs, in which the interface moves to the new screen's edges and the
  /// board's view is fitted again.
  void Resize(int width, int height) {
    Screen::SetSize(width, height);
    driver.Frame();
  }

  /// The current slot's buildings of a camp tag.
  std::vector<SceneObject*> Buildings(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (const ObjectRef& h : currentAI().houseVector)
      if (h && h->tag() == tag) out.push_back(h.get());
    return out;
  }
  std::vector<SceneObject*> ComputerBuildings() const {
    std::vector<SceneObject*> out;
    for (const ObjectRef& h : currentAI().houseVector)
      if (h && h->tag() != "Our" && h->tag() != "Fort") out.push_back(h.get());
    return out;
  }

  /// The player takes every computer building (forts stay): the last capture
  /// finds the win.
  void CaptureAllForPlayer() {
    for (SceneObject* b : ComputerBuildings())
      if (EnemySquar* e = b->getComponent<EnemySquar>()) e->ChangeCamp("Our");
  }
  /// Enemy1 takes every building of the player: the last capture finds the loss.
  void CaptureAllFromPlayer() {
    for (SceneObject* b : Buildings("Our"))
      if (OurSquar* o = b->getComponent<OurSquar>()) o->ChangeCamp("Enemy1");
  }

  /// Wins the fight on show and waits for the win screen.
  bool WinToScreen() {
    CaptureAllForPlayer();
    return RunUntil([&] { return Shown(manage().nextBtn); }) && (driver.RunSeconds(0.4f), true);
  }
  /// Loses the fight on show and waits for the lose screen.
  bool LoseToScreen() {
    CaptureAllFromPlayer();
    return RunUntil([&] { return Shown(manage().rePlayBtn); }) && (driver.RunSeconds(0.4f), true);
  }
  /// From the win screen: next level, and wait until the fight runs there
  /// with the old slot parked.
  bool NextToFight() {
    Click(manage().nextBtn);
    SceneObject* old = refs.Slot(nowmap() == 1 ? 2 : 1);
    return RunUntil([&] { return PlayerData::GetInstance().isfighting && !Shown(old); }) &&
           (driver.RunSeconds(0.5f), true);
  }

  /// Children of a slot's "Grounds" that are not about to go.
  static int LiveCells(const SceneObject* s) {
    int n = 0;
    for (const auto& c : s->findChild("Grounds")->children())
      if (!c->isMarkedForDestroy() && !c->isDestroyed()) ++n;
    return n;
  }
};
