#pragma once
// Builds the whole game scene in code: the camera, the game flow controller,
// the sound manager, the interface with its screens and buttons, the skin
// screen and the two map slots with their components. The game starts when
// the scene's first frame runs (GameManage starts then).

#include "platform/Engine.h"

class GameManage;
class MapScripts;

/// What the scene builder made; drivers, the player bot and tests use it to
/// reach the screens and buttons without searching.
struct GameSceneRefs {
  SceneObject* camera = nullptr;
  GameManage* manage = nullptr;
  SceneObject* canvas = nullptr;
  SceneObject* slot1 = nullptr;
  SceneObject* slot2 = nullptr;
  SceneObject* playBtn = nullptr;
  SceneObject* rePlayBtn = nullptr;
  SceneObject* nextBtn = nullptr;
  SceneObject* skinbtn = nullptr;
  SceneObject* debugbtn = nullptr;
  SceneObject* debugopen = nullptr;  ///< the hidden strip that toggles the debug panel (null without it)
  SceneObject* skinshop = nullptr;
  SceneObject* soundbtn = nullptr;  ///< the speaker button that switches the sound off and on
  SceneObject* levelsBtn = nullptr;      ///< the start screen's way to the level select
  SceneObject* loseLevelsBtn = nullptr;  ///< the lose screen's way to the level select
  SceneObject* winLevelsBtn = nullptr;   ///< the win screen's way to the level select
  SceneObject* fightBar = nullptr;       ///< pause button, share of troops, x2 (carries FightBar)
  SceneObject* pauseMenu = nullptr;      ///< the pause menu
  SceneObject* levelSelect = nullptr;    ///< the level select (carries LevelSelect)
  SceneObject* settingsPanel = nullptr;  ///< the settings panel

  /// The slot object for a slot number (1 or 2).
  SceneObject* Slot(int mapnum) const { return mapnum == 2 ? slot2 : slot1; }
};

/// Interface layout: local positions are pixels from the screen's centre on
/// a 540 by 960 portrait reference screen.
inline constexpr int kReferenceWidth = 540;
inline constexpr int kReferenceHeight = 960;

/// The content a run without a window needs: everything but the interface
/// pictures, which only the window draws (and which take long to paint).
void LoadHeadlessContent();

/// Builds the scene in the current (fresh) scene. Loads the content first
/// when it is not loaded. startLevel is the level the game starts at; 0 or
/// less: the stored level number. debugPanel: a tap on the hidden strip
/// above the level label toggles the debug panel (the panel itself is
/// always built; GameManage::ToggleDebugPanel opens it).
GameSceneRefs BuildGameScene(int startLevel = 0, bool debugPanel = true);

/// Hook run after every level build in a slot (game start, replay, debug
/// refresh, slide to the next level): places what a level has beyond its
/// level file: the boss doll above the map on the levels whose campaign
/// entry asks for it (data/campaign.csv).
void PlaceLevelExtras(SceneObject* slot, int level);
