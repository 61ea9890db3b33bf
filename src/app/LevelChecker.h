#pragma once
// `tintwar --check-levels [FILE or DIR ...]`: reads level files with the same
// code as the game and says, per file, either
//   FILE: ok (W x R cells, B buildings)
// or
//   FILE:LINE:FIELD: what is wrong
// (line and field counted from 0, as the level format numbers them).
// A folder stands for its *.csv files, in level order.

#include <ostream>
#include <string>
#include <vector>

/// Checks every file named (or every level file in every folder named; no
/// paths: DataFiles::Folder() + "/maps"). Returns 1 when any file is refused
/// or missing, else 0. Called by main.
int RunLevelChecker(const std::vector<std::string>& paths, std::ostream& out);
