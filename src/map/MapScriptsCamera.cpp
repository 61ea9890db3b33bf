// The camera sequences of a map slot: the opening view after a build, the
// zoom in when the fight starts, the lose and win sequences, and the slide
// to the next level in the other slot. They also keep the camera offsets in
// GameData, so that the next build's camera fit starts where they left it.

#include "platform/Events.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/GameScene.h"
#include "flow/PlayerData.h"
#include "map/MapScripts.h"
#include "skins/SkinData.h"

namespace {

// The zoom of the win, lose and fight-start sequences: 0.3 s in steps of
// 0.05 s. The step count comes from time / addtime, which is exactly 6 in
// single precision, so a zoom is 5 steps of five sixths each.
constexpr float kZoomTime = 0.3f;
constexpr float kZoomStep = 0.05f;

// The slide to the next level: 0.5 s in steps of 0.05 s.
constexpr float kSlideTime = 0.5f;
constexpr float kSlideStep = 0.05f;

bool NameHasBuildingWord(const std::string& name) {
  for (const char* word : {"our", "Enemy1", "Enemy2", "Enemy3", "Fort"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

// direction +1 zooms out (bigger view, camera backs off along z), -1 zooms in.
Sequence Zoom(ObjectRef camera, float direction) {
  const float ratio = kZoomTime / kZoomStep;
  const float s = kZoomStep * 5 / kZoomTime;
  for (int i = 1; i < ratio; ++i) {
    if (camera) {
      if (CameraData* cam = camera->camera()) cam->orthographicSize += direction * s;
      Vec3 p = camera->localPosition();
      p.z -= direction * s;
      camera->setLocalPosition(p);
    }
    co_await WaitSeconds(kZoomStep);
  }
  GameData::GetInstance().SetCamera(-5 * direction, 5 * direction);
}

int ZoomSteps() {
  int steps = 0;
  for (int i = 1; i < kZoomTime / kZoomStep; ++i) ++steps;
  return steps;
}

GameManage* FlowController() { return Scene::Current().FindComponent<GameManage>(); }

}  // namespace

float MapScripts::ZoomShortfall() {
  return 5 - static_cast<float>(ZoomSteps()) * (kZoomStep * 5 / kZoomTime);
}

void MapScripts::startAI() {
  if (skinbtn) skinbtn->setActive(false);
  if (background) background->setActive(false);
  if (playBtn) playBtn->setActive(false);
  StartSequence(VictoryCamera(4));
  PlayerData& player = PlayerData::GetInstance();
  player.isfighting = true;
  player.fightTime = 0;
  player.fightClock = true;
  SkinData::GetInstance().isrefresh = false;
  Events::Report("level_start", {{"level", player.getLevelInfo()},
                               {"slot", GameData::GetInstance().nowmap}});
}

Sequence MapScripts::VictoryCamera(int way) {
  GameData& game = GameData::GetInstance();
  switch (way) {
    case 1: {  // lose
      PlayerData::GetInstance().isfighting = false;
      co_await WaitSeconds(0.5f);
      const int rows = static_cast<int>(column);
      const int cells = static_cast<int>(line);
      for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cells; ++x) {
          if (!gameMapArray.contains(x, y)) continue;
          SceneObject* o = gameMapArray[x][y].get();
          if (!o) continue;
          if (NameHasBuildingWord(o->name())) {
            if (SceneObject* box = o->findChild("box_01"))
              game.ChangeMeshRender(box, "Material/Fail");
            co_await WaitSeconds(0.02f);
          } else if (o->name().find("Ground") != std::string::npos) {
            game.ChangeMeshRender(o, "Material/Fail");
            co_await WaitSeconds(0.02f);
          }
        }
      }
      co_await Zoom(camera, +1);
      if (GameManage* flow = FlowController()) flow->GameOver();
      break;
    }
    case 2: {  // win
      co_await WaitSeconds(0.4f);
      if (winplay) {
        winplay->setActive(true);
        if (ParticleEffect* fx = winplay->particles()) fx->play();
      }
      co_await WaitSeconds(1.0f);
      if (winplay) winplay->setActive(false);
      game.nowmap = game.nowmap == 2 ? 1 : 2;
      if (camera) camera->translateWorld(Vec3(0, 0, -moveroad));
      game.SetCamera(-moveroad, 0);
      object()->translateWorld(Vec3(0, 0, -moveroad));
      co_await Zoom(camera, +1);
      if (GameManage* flow = FlowController()) flow->showNextLevel();
      break;
    }
    case 3: {  // opening view, at once
      if (camera) {
        if (CameraData* cam = camera->camera()) cam->orthographicSize += 5;
        Vec3 p = camera->localPosition();
        p.z -= 5;
        camera->setLocalPosition(p);
      }
      game.SetCamera(-5, 5);
      break;
    }
    case 4:  // fight start
      co_await Zoom(camera, -1);
      break;
    default:
      break;
  }
}

Sequence MapScripts::CameraGo() {
  if (initGrounds()) PlaceLevelExtras(object(), PlayerData::GetInstance().getLevelInfo());
  const Vec3 start = camera ? camera->localPosition() : Vec3();
  const float steps = kSlideTime / kSlideStep;
  const float step = moveroad / steps;
  const float arrive = start.z + moveroad;
  for (int i = 1; i <= steps + 1; ++i) {
    if (camera) {
      Vec3 p = camera->localPosition();
      if (p.z + step < arrive)
        p.z += step;
      else
        p.z = arrive;
      camera->setLocalPosition(p);
    }
    co_await WaitSeconds(kSlideStep);
  }
  GameData& game = GameData::GetInstance();
  game.SetCamera(moveroad, 0);
  startAI();

  // Empty the finished level's slot, put it back where it stood before the
  // win moved it, and hide it.
  GameManage* flow = FlowController();
  const bool oldIsSlot2 = game.nowmap == 1;
  const ObjectRef old = oldIsSlot2 ? map2 : map;
  if (flow) flow->cleanMap(oldIsSlot2 ? 2 : 1);
  if (old) {
    old->translateWorld(Vec3(0, 0, moveroad));
    old->setActive(false);
  }
}
