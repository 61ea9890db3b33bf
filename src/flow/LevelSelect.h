#pragma once
// The level select: every level of the campaign as a numbered tile, twenty
// to a page. Levels up to the highest reached are open, later ones locked;
// each open tile shows the best stars of its level. A tap on an open tile
// picks the level (onPick); the arrows turn the pages, the cross closes the
// screen (onClose). It opens on the page of the level being played.
//
// The campaign's levels are 1 to Campaign::LastLevel(); without a campaign
// file, the level files found from 1 on. A level whose file is missing or
// refused stays locked.
//
// Sits on the screen's root object; AddLevelSelect builds the whole screen.

#include <functional>
#include <vector>

#include "platform/Engine.h"

class LevelSelect : public ComponentOf<LevelSelect> {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kRows = 5;
  static constexpr int kPerPage = kColumns * kRows;

  LevelSelect() { runWhilePaused = true; }

  /// The tiles of a page, left to right, top to bottom.
  std::vector<ObjectRef> tiles;
  ObjectRef pageLabel;  ///< "2 / 5"
  ObjectRef prevBtn;    ///< the arrow to the page before
  ObjectRef nextBtn;    ///< the arrow to the page after
  /// The page on show, from 0.
  int page = 0;
  /// Levels of the campaign (counted when the screen opens).
  int levelCount = 0;
  /// The highest level reached (read when the screen opens).
  int reached = 1;
  /// Called with the level of an open tile that was tapped.
  std::function<void(int)> onPick;

  /// Shows the screen on the page of the level being played.
  void Open();
  /// Fills the tiles with page p (clamped to the pages there are).
  void ShowPage(int p);
  int PageCount() const;
  /// Level on a tile of the page on show (0 when the tile holds none).
  int TileLevel(int tile) const;
  /// The tile is open (its level reached and playable).
  bool TileOpen(int tile) const;
  /// The number of levels of the campaign.
  static int CampaignLevels();

 private:
  std::vector<bool> open_;
};

/// Builds the hidden screen "LevelSelect" under the canvas (title, close
/// button, tiles "Tile1".."Tile20", arrows and page label) with its
/// LevelSelect component. onPick gets the picked level, onClose runs for
/// the cross.
SceneObject* AddLevelSelect(SceneObject* canvas, std::function<void(int)> onPick,
                            std::function<void()> onClose);
