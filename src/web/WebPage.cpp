#include "web/WebPage.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>

#include "app/MarchingArmy.h"
#include "flow/GameData.h"
#include "flow/GameScene.h"
#include "flow/PlayerData.h"
#include "platform/Engine.h"
#include "web/WebProbe.h"

namespace {

GameSceneRefs gRefs;

// The crowd the page asked for (tintwar_army): topped up every frame of the
// fight it was asked in, gone with that fight.
class PageArmy : public ComponentOf<PageArmy> {
 public:
  std::shared_ptr<MarchingArmy> army;
  int target = 0;

  void Update(float dt) override {
    (void)dt;
    if (!PlayerData::GetInstance().isfighting || !army) {
      GameData::GetInstance().stopai = false;
      Scene::Current().Destroy(object());
      return;
    }
    army->Keep(target, std::max(40, target / 50));
  }
};

}  // namespace

void WebPage::GameStarted(const GameWindow& window, const GameSceneRefs& refs) {
  gRefs = refs;
  WebProbe::Attach(window, refs);
  // The save folder lives in memory; the page copies it to IndexedDB.
  Store::SetWrittenHook([] { EM_ASM(if (Module.tintwarStoreWritten) Module.tintwarStoreWritten();); });
  EM_ASM(if (Module.tintwarStarted) Module.tintwarStarted(););
}

/// Puts `soldiers` of the player's soldiers marching over the board of the
/// fight on show and keeps them there, as the render benchmark does: the
/// computer camps stand still meanwhile. 0 takes the crowd away. Returns
/// false when no fight is on or its board has nowhere to march.
extern "C" EMSCRIPTEN_KEEPALIVE int tintwar_army(int soldiers) {
  Scene& scene = Scene::Current();
  if (SceneObject* old = scene.FindObject("PageArmy")) scene.Destroy(old);
  GameData& game = GameData::GetInstance();
  game.stopai = false;
  if (soldiers <= 0) return 1;
  if (!PlayerData::GetInstance().isfighting) return 0;
  auto army = std::make_shared<MarchingArmy>(gRefs.Slot(game.nowmap));
  if (!army->ok()) return 0;
  PageArmy* keeper = scene.CreateObject("PageArmy")->addComponent<PageArmy>();
  keeper->army = std::move(army);
  keeper->target = soldiers;
  game.stopai = true;
  return 1;
}
