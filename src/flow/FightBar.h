#pragma once
// The fight's own controls, shown only while a fight is on: the pause button
// in the top-left corner, and at the bottom the share of troops a drag sends
// (All, 1/2, 1/4: PlayerData::troopShare) and the x2 speed
// (PlayerData::doubleSpeed: the window runs two game steps for each one of
// real time). Both choices last for the session and start at all and x1; the
// bot and headless runs never touch them.

#include <array>
#include <functional>

#include "platform/Engine.h"

class FightBar : public ComponentOf<FightBar> {
 public:
  FightBar() { runWhilePaused = true; }

  ObjectRef pauseBtn;
  ObjectRef shareBar;  ///< holds the three share buttons
  std::array<ObjectRef, 3> shareButtons;  ///< All, 1/2, 1/4
  ObjectRef speedBtn;

  /// Shows the controls during a fight, marks the chosen share and speed,
  /// and hands the speed to the window (Application::SetStepsPerTick).
  void Update(float dt) override;
  /// A share button: 1 all, 2 half, 4 a quarter.
  void ChooseShare(int share);
  /// The x2 button.
  void ToggleSpeed();

  /// The shares of the three buttons.
  static constexpr std::array<int, 3> kShares{1, 2, 4};
};

/// Builds the bar "FightBar" under the canvas: "PauseBtn" (calls onPause),
/// "ShareBar" with "ShareAll", "ShareHalf", "ShareQuarter", and "SpeedBtn".
SceneObject* AddFightBar(SceneObject* canvas, std::function<void()> onPause);
