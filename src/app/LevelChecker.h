#pragma once
// `tintwar --check-levels [FILE or DIR ...]`: reads level files with the same
// code as the game and says, per file, either
//   FILE: ok (W x R cells, B buildings)
// or
//   FILE:LINE:FIELD: what is wrong
// (line and field counted from 0, as the level format numbers them).
// A folder stands for its *.csv files, in level order.
//
// A file the reader accepts may still be a level that can never end (see
// LevelGraph::NeverEnds): no building of the player's, nothing to capture, a
// building that no path reaches. With strict such a file is refused as
//   FILE: never ends: REASON
// and without it the same words follow its ok line as a warning
//   FILE: warning: never ends: REASON
// (stored files of other designers keep loading in the game).

#include <ostream>
#include <string>
#include <vector>

/// Checks every file named (or every level file in every folder named; no
/// paths: DataFiles::Folder() + "/maps"). Returns 1 when any file is refused
/// or missing, else 0. Called by main.
int RunLevelChecker(const std::vector<std::string>& paths, std::ostream& out, bool strict = false);
