#include "flow/GameScene.h"

#include <cmath>

#include "ai/EnemyAI.h"
#include "content/BuildingTemplates.h"
#include "content/Content.h"
#include "content/EffectTemplates.h"
#include "feedback/AudioManager.h"
#include "feedback/Guide.h"
#include "feedback/SoundButton.h"
#include "flow/Campaign.h"
#include "flow/EndScreens.h"
#include "flow/GameData.h"
#include "flow/FightBar.h"
#include "flow/GameManage.h"
#include "flow/LevelSelect.h"
#include "flow/PauseMenu.h"
#include "flow/PlayerData.h"
#include "flow/SettingsPanel.h"
#include "flow/TopAnchor.h"
#include "flow/UiParts.h"
#include "map/MapScripts.h"
#include "skins/GetSkin.h"

namespace {

constexpr const char* kArrowPicture = "Texture/UI/arrow";
constexpr const char* kHandPicture = "Texture/UI/hand";

// Camera: tilted 52 degrees down so the board reads from the front and
// above (the buildings show their fronts, the rows shorten a little). The
// camera fit of each build sets x, z and the size and keeps this height; the
// fit puts the camera 4.5 rows in front of the map's middle, and at this
// height and tilt the view's centre line meets the tiles (y = -0.45) there.
constexpr float kCameraTilt = 52.0f;
constexpr float kCameraHeight = 5.3f;

// The wall bands around the map stand in containers sunk so that the blocks
// rise only a quarter of a cell above the tiles: a low rim frames the board
// without hiding the first and last rows from the tilted camera.
constexpr float kWallSink = -0.7f;

using UiParts::Button;
using UiParts::Label;

SceneObject* UiObject(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                      const char* picture = nullptr) {
  return UiParts::Element(name, parent, pos, size, picture);
}

SceneObject* InputField(const std::string& name, SceneObject* parent, Vec2 pos,
                        const std::string& hint) {
  SceneObject* o = UiObject(name, parent, pos, Vec2{220, 56});
  o->ui()->catchesPointer = true;
  o->ui()->isInputField = true;
  o->ui()->color = Color{1, 1, 1, 0.9f};
  TextLabel* label = o->addLabel();
  label->text = hint;
  label->size = 24;
  label->color = Color{0.2f, 0.2f, 0.2f, 1};
  return o;
}

// One map slot: the containers map construction fills, the base plate, and
// the slot's components.
SceneObject* MakeSlot(const std::string& name) {
  Scene& scene = Scene::Current();
  SceneObject* slot = scene.CreateObject(name);
  scene.CreateObject("Grounds", slot);
  scene.CreateObject("TopWall", slot)->setLocalPosition(Vec3(0, kWallSink, 0));
  scene.CreateObject("LeftWall", slot)->setLocalPosition(Vec3(0, kWallSink, 0));
  SceneObject* plate = nullptr;
  if (Resources::Has(ScenePaths::kBasePlate))
    plate = scene.Instantiate(Resources::Template(ScenePaths::kBasePlate), slot);
  if (!plate) {
    plate = scene.CreateObject("mapbaseplate", slot);
    plate->addRenderer()->mesh = "plate";
  }
  plate->setName("mapbaseplate");
  // The plate mesh lies in its own xy plane: turned to lie flat with its
  // first scale axis along the rows and its second along the columns, as
  // the map build scales it.
  plate->setLocalEulerAngles(Vec3(90, 90, 0));
  return slot;
}

}  // namespace

void PlaceLevelExtras(SceneObject* slot, int level) {
  if (!slot || !Campaign::GetInstance().HasDoll(level)) return;
  SceneObject* grounds = slot->findChild("Grounds");
  MapScripts* scripts = slot->getComponent<MapScripts>();
  if (!grounds || !scripts) return;
  // Above the top row at the map's middle column; the level's clean-up
  // removes it with the rest of "Grounds". The board in view now takes the
  // doll in too.
  MakeBossDoll(grounds, Vec3(std::floor(scripts->line / 2), 0, 1.5f));
  scripts->refitView();
}

void LoadHeadlessContent() {
  LoadMeshes();
  LoadMaterials();
  LoadBuildingTemplates();
  LoadEffectTemplates();
  LoadSounds();
}

GameSceneRefs BuildGameScene(int startLevel, bool debugPanel) {
  if (!Resources::Has("Material/Our")) LoadContent();
  Scene& scene = Scene::Current();
  GameSceneRefs refs;

  // --- camera, with the win effect in front of it
  SceneObject* camera = scene.CreateObject("Main Camera");
  CameraData* lens = camera->addCamera();
  lens->orthographicSize = 10;
  // At this tilt the lower screen edge looks at wall blocks that lie behind
  // the camera's own plane (the fit keeps the camera low, near the map): an
  // orthographic view can draw them, so the clip range starts well behind it.
  lens->nearClip = -60;
  lens->farClip = 200;
  // Beyond the wall bands the screen shows the colour of the wall tops, so
  // the stone around the board never ends in a hard edge.
  lens->background = Color{0.365f, 0.388f, 0.435f, 1};
  camera->setLocalEulerAngles(Vec3(kCameraTilt, 0, 0));
  camera->setLocalPosition(Vec3(3, kCameraHeight, -9.5f));
  refs.camera = camera;
  SceneObject* winplay = nullptr;
  if (SceneObject* tmpl =
          Resources::Has(EffectPaths::kWin) ? Resources::Template(EffectPaths::kWin) : nullptr) {
    winplay = scene.Instantiate(tmpl, camera);
  } else {
    winplay = scene.CreateObject("winplay", camera);
    winplay->addParticles()->kind = "win";
  }
  winplay->setName("winplay");
  winplay->setLocalPosition(Vec3(0, 0, 10));
  winplay->setActive(false);

  // --- the game flow controller first: its start (the game start) sets the
  // level number before the slots' components start and read it.
  SceneObject* manageObject = scene.CreateObject("GameManage");
  GameManage* manage = manageObject->addComponent<GameManage>();
  manage->startLevel = startLevel > 0 ? startLevel : PlayerData::GetInstance().getLevelInfo();
  manage->camera = camera;
  refs.manage = manage;

  SceneObject* audio = scene.CreateObject("AudioManager");
  audio->addComponent<AudioManager>();

  // --- map slots: slot 1 shown, slot 2 hidden until the first slide
  SceneObject* slot1 = MakeSlot("map");
  SceneObject* slot2 = MakeSlot("map2");
  slot2->setActive(false);
  refs.slot1 = slot1;
  refs.slot2 = slot2;
  manage->map = slot1;
  manage->map2 = slot2;

  // --- interface
  SceneObject* canvas =
      UiObject("canvas", nullptr, Vec2{0, 0}, Vec2{kReferenceWidth, kReferenceHeight});
  canvas->ui()->color = Color{0, 0, 0, 0};
  refs.canvas = canvas;
  manage->canvas = canvas;

  // Drag arrow and hand marker first: they lie over the map, under every
  // control and screen of the interface.
  SceneObject* arrow = UiObject("arrow", canvas, Vec2{0, 0}, Vec2{2000, 44}, kArrowPicture);
  arrow->ui()->fillAmount = 0;
  arrow->ui()->fillCapShare = kArrowHeadShare;
  arrow->ui()->underWorldLabels = true;  // a count under the arrow stays readable
  arrow->setActive(false);
  SceneObject* hand = UiObject("hand", canvas, Vec2{45, -330}, Vec2{96, 96}, kHandPicture);
  hand->setActive(false);
  // The tutorial's line of text, under the top bar.
  SceneObject* hint = Label("GuideHint", canvas, Vec2{0, 338}, "Drag from your building to the enemy's", 24);
  hint->addComponent<TopAnchor>();
  hint->setActive(false);

  SceneObject* levelText = Label("levelText", canvas, Vec2{0, 420}, "Level: 1", 40);
  levelText->addComponent<TopAnchor>();
  manage->levelText = levelText;
  // The sound switch, left of the level label (the top-left corner holds the
  // fight's pause button, the top-right one the settings gear).
  refs.soundbtn = MakeSoundButton(canvas, Vec2{-145, 428}, audio);
  if (refs.soundbtn) refs.soundbtn->addComponent<TopAnchor>();

  ObjectRef manageRef = manageObject;
  auto call = [manageRef](void (GameManage::*handler)()) {
    return [manageRef, handler] {
      if (manageRef)
        if (GameManage* m = manageRef->getComponent<GameManage>()) (m->*handler)();
    };
  };

  // The pause button, the share of troops and the x2 speed, shown in a fight.
  SceneObject* fightBar = AddFightBar(canvas, call(&GameManage::OpenPause));
  refs.fightBar = fightBar;
  // The settings gear's place in the top bar (its panel comes last, over all).
  SceneObject* gearHolder = UiObject("gearHolder", canvas, Vec2{0, 0}, Vec2{0, 0});
  gearHolder->ui()->color = Color{0, 0, 0, 0};

  // The start, lose and win screens, their buttons at the bottom edge.
  const EndScreenRefs ends = AddEndScreens(canvas, manage);
  refs.playBtn = ends.playBtn;
  refs.levelsBtn = ends.levelsBtn;
  refs.loseLevelsBtn = ends.loseLevelsBtn;
  refs.winLevelsBtn = ends.winLevelsBtn;
  refs.rePlayBtn = ends.rePlayBtn;
  refs.nextBtn = ends.nextBtn;
  refs.skinbtn = ends.skinbtn;

  // Debug panel, hidden; the small corner button at the top left shows it.
  SceneObject* writelevel = InputField("writelevel", canvas, Vec2{0, 300}, "level");
  SceneObject* writeisdead = InputField("writeisdead", canvas, Vec2{0, 230}, "no death effect: 1");
  SceneObject* writedye = InputField("writedye", canvas, Vec2{0, 160}, "no ground dye: 1");
  SceneObject* debugbtn = Button("debugbtn", canvas, Vec2{0, 90}, Vec2{200, 60}, "Refresh",
                                 call(&GameManage::RefeshDeBug), Color{0.5f, 0.5f, 0.5f, 1});
  for (SceneObject* o : {writelevel, writeisdead, writedye, debugbtn}) o->setActive(false);
  manage->writelevel = writelevel;
  manage->writeisdead = writeisdead;
  manage->writedye = writedye;
  manage->debugbtn = debugbtn;
  refs.debugbtn = debugbtn;
  if (debugPanel) {
    // Nothing is drawn for it (no picture, no colour, no text), yet it takes
    // taps above the level label; F1 in the window does the same.
    SceneObject* debugopen = UiObject("debugopen", canvas, Vec2{0, 466}, Vec2{160, 28});
    debugopen->ui()->color = Color{1, 1, 1, 0};
    debugopen->ui()->catchesPointer = true;
    debugopen->addComponent<TopAnchor>();
    debugopen->ui()->onClick = call(&GameManage::ToggleDebugPanel);
    refs.debugopen = debugopen;
  }

  // The screens over the fight: the pause menu, the level select over it,
  // and the settings panel over both.
  PauseMenuActions pause;
  pause.resume = call(&GameManage::Resume);
  pause.restart = call(&GameManage::RestartLevel);
  pause.levels = call(&GameManage::OpenLevels);
  SceneObject* pauseMenu = AddPauseMenu(canvas, std::move(pause));
  manage->pauseMenu = pauseMenu;
  refs.pauseMenu = pauseMenu;
  SceneObject* levels = AddLevelSelect(
      canvas,
      [manageRef](int level) {
        if (GameManage* m = manageRef ? manageRef->getComponent<GameManage>() : nullptr)
          m->GoToLevel(level);
      },
      call(&GameManage::CloseLevels));
  manage->levelSelect = levels;
  refs.levelSelect = levels;
  SceneObject* settings = AddSettingsPanel(canvas, gearHolder);
  manage->settingsPanel = settings;
  refs.settingsPanel = settings;
  if (SceneObject* fromPause = pauseMenu->find("PauseBox/SettingsBtn2")) {
    ObjectRef settingsRef(settings);
    fromPause->ui()->onClick = [settingsRef] {
      if (settingsRef) settingsRef->setActive(true);
    };
  }

  // --- skin screen, hidden until OpenSkin
  SceneObject* skinshop =
      UiObject("skinshop", nullptr, Vec2{0, 0}, Vec2{4000, 4000});  // covers any screen shape
  skinshop->ui()->color = Color{0.12f, 0.12f, 0.16f, 0.92f};
  SceneObject* modeldisplay = scene.CreateObject("modeldisplay");
  GetSkin* shop = BuildSkinScreen(skinshop);
  if (shop) {
    shop->showitem = modeldisplay;
    shop->canvas = canvas;
    shop->camera = camera;
    shop->map = slot1;
    shop->map2 = slot2;
  }
  skinshop->setActive(false);
  modeldisplay->setActive(false);
  manage->skinshop = skinshop;
  manage->modeldisplay = modeldisplay;
  refs.skinshop = skinshop;

  // --- the slots' components, after the game flow controller
  for (SceneObject* slot : {slot1, slot2}) {
    MapScripts* scripts = slot->addComponent<MapScripts>();
    scripts->grounds = slot->findChild("Grounds");
    scripts->topWall = slot->findChild("TopWall");
    scripts->leftWall = slot->findChild("LeftWall");
    scripts->mapbaseplate = slot->findChild("mapbaseplate");
    scripts->camera = camera;
    scripts->winplay = winplay;
    scripts->background = manage->backgroundlose;
    scripts->playBtn = ends.playBtn;
    scripts->skinbtn = ends.skinbtn;
    scripts->map = slot1;
    scripts->map2 = slot2;
    SetMapTemplates(*scripts);

    EnemyAI* ai = slot->addComponent<EnemyAI>();
    ai->arrow = arrow;
    ai->hand = hand;

    Guide* guide = slot->addComponent<Guide>();
    guide->hand = hand;
    guide->hint = hint;
  }
  return refs;
}
