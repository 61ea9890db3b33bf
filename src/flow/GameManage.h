#pragma once
// The game between fights: the game start at a level, the level label, the
// lose and win screens, replay and next level, the skin screen button, the
// debug panel, and emptying a map slot when its level is over. The fight and
// the camera moves around it belong to the map slots' MapScripts.
//
// Map slots: `map` (slot 1) and `map2` (slot 2) take turns holding a level;
// GameData::nowmap names the current one.
//
// Beside the fight: the pause menu (Resume, Restart level, Levels,
// Settings), the level select, and the pause itself. The game stands still
// (Scene::SetPaused) while a screen over the fight is up: the pause menu,
// the level select, the settings panel or the debug panel. A window that is
// hidden or loses focus during a fight comes back to the pause menu.

#include <array>
#include <string>

#include "platform/Engine.h"

class MapScripts;
class EnemyAI;

class GameManage : public ComponentOf<GameManage> {
 public:
  // --- set in the scene
  /// The level the game starts at. The scene sets it to the stored level
  /// number (so progress survives a restart) unless --level asks for another;
  /// 0 or less also means the stored level.
  int startLevel = 0;
  ObjectRef map;             ///< map slot 1
  ObjectRef map2;            ///< map slot 2
  ObjectRef canvas;          ///< the main interface, hidden while the skin screen is open
  ObjectRef gameOver;        ///< the lose message
  ObjectRef levelText;       ///< the level label
  ObjectRef playBtn;         ///< the start screen's play button
  ObjectRef rePlayBtn;       ///< the lose screen's replay button
  ObjectRef nextBtn;         ///< the win screen's next-level button
  ObjectRef backgroundwin;   ///< the win screen's panel
  ObjectRef backgroundlose;  ///< the lose screen's panel, also behind the start screen
  ObjectRef youwon;          ///< the win message
  ObjectRef skinbtn;         ///< opens the skin screen
  ObjectRef skinshop;        ///< the skin screen (carries GetSkin)
  ObjectRef modeldisplay;    ///< the skin screen's model display
  ObjectRef writelevel;      ///< debug panel: level number field
  ObjectRef writeisdead;     ///< debug panel: "1" turns the death effect off
  ObjectRef writedye;        ///< debug panel: "1" turns the ground dyeing off
  ObjectRef debugbtn;        ///< debug panel: its button
  ObjectRef camera;          ///< the scene's camera
  /// Win screen line that says why there is no next level ("Campaign
  /// complete!" after the last level, or what is wrong with the next
  /// level's file). Hidden otherwise.
  ObjectRef nextInfo;
  /// The three stars of the win ribbon, left to right (children of youwon).
  std::array<ObjectRef, 3> winStars;

  /// Stars the last win earned (1 to 3; 0 before any win).
  int lastStars = 0;

  // --- the screens over the fight (set in the scene)
  ObjectRef pauseMenu;      ///< the pause menu
  ObjectRef levelSelect;    ///< the level select (carries LevelSelect)
  ObjectRef settingsPanel;  ///< the settings panel

  GameManage() { runWhilePaused = true; }

  /// True while the win screen offers the last level again instead of a new one.
  bool noNextLevel = false;
  /// True when no level could be played at the start (no readable level file
  /// where the game looked): a message stands instead of the start screen.
  bool noLevels = false;
  /// What nextInfo shows when noNextLevel is set.
  std::string noNextReason;
  /// World positions of the two slots at the game start (where they rest
  /// between levels).
  Vec3 slotHome[2];

  /// The game start: level number, label, slot 1 built behind the start screen.
  void Start() override;
  /// Pauses the game while a screen over it is up, and runs the fight clock
  /// (PlayerData::fightTime) while a fight is on. Runs while paused.
  void Update(float dt) override;

  /// A fight is on: started, and not yet won or lost.
  bool InFight() const;
  /// A screen that stops the game is up: the pause menu, the level select,
  /// the settings panel or the debug panel.
  bool OverlayUp() const;
  /// The pause button: the pause menu, and the game stands still at once.
  void OpenPause();
  /// Resume: the pause menu goes and the fight runs on.
  void Resume();
  /// Restart level: the level on show built again from its start, and its
  /// fight starts at once (as the play button would).
  void RestartLevel();
  /// The level select, over the start screen or the pause menu.
  void OpenLevels();
  /// Closes the level select (back to what was under it).
  void CloseLevels();
  /// A level picked in the level select: it becomes the level being played
  /// (the level reached stays), built behind the start screen. False, with
  /// one log line, when the level cannot be played.
  bool GoToLevel(int level);
  /// The window was hidden or lost focus: during a fight, the pause menu.
  void OnAppAway();
  /// The back key (Escape, a phone's back button): closes the screen on
  /// top (settings panel, level select, pause menu), or pauses a fight.
  void OnBack();

  /// Hides the end screens and refreshes the level label.
  void initUI();
  /// The lose screen; called at the end of the lose sequence.
  void GameOver();
  /// The win screen with the stars the fight time earned (the best of the
  /// level is stored), and the level number goes up by one (stored at
  /// once); called at the end of the win sequence.
  void showNextLevel();
  /// Replay: rebuilds the current level in its slot and starts the fight.
  void LoseClick();
  /// Next level: slides to the slot that the win sequence chose; after the
  /// campaign's last level it opens the level select instead.
  void NextClick();
  /// Opens the skin screen over an end screen.
  void OpenSkin();
  /// Shows the debug panel's fields and button, or hides them when shown.
  void ToggleDebugPanel();
  /// Applies the debug panel's fields. False, changing nothing, when the
  /// level field is not a whole number.
  bool DeBug();
  /// Applies the debug panel and rebuilds the chosen level in the current
  /// slot behind the start screen, with the start screen's camera view. Works
  /// at any moment: running camera sequences stop, and the other slot is
  /// emptied, put back and hidden.
  void RefeshDeBug();
  /// Empties map slot mapnum (1: map, anything else: map2).
  void cleanMap(int mapnum);

  /// The slot object for a slot number (1: map, anything else: map2).
  SceneObject* Slot(int mapnum) const;
  MapScripts* SlotScripts(int mapnum) const;
  /// Empties a slot, resets the screens and its AI, shows it and builds the
  /// current level in it (with the level's boss doll). Returns the slot's
  /// map scripts for the camera sequence that follows.
  MapScripts* RebuildSlot(int mapnum);
  EnemyAI* SlotAI(int mapnum) const;

  /// Whether a level's file exists and is accepted; reason says why not
  /// (left empty when there is simply no file for that level number).
  static bool LevelPlayable(int level, std::string* reason = nullptr);
  /// True when a win of this level ends the campaign: it is the campaign
  /// file's last level (or beyond it) and no level file follows.
  static bool CampaignComplete(int level);
  /// What the win screen says after the campaign's last level.
  static constexpr const char* kCampaignComplete = "Campaign complete!";
  /// The highest playable level below `level` (0 when none is found).
  static int HighestPlayableBelow(int level);
  /// The message screen of a start without any playable level.
  void ShowNoLevels(int level);

 private:
  /// The ribbon's stars: the earned ones light up one after the other.
  Sequence PopStars(int earned);
  /// The current level built again in the current slot behind the start
  /// screen, from any moment: running camera sequences stop, the other slot
  /// is emptied, put back and hidden, and the camera offsets start afresh.
  void ReturnToStartScreen();
  /// Drops every drag of the player's buildings (the game pauses under the finger).
  void CancelDrags();
};
