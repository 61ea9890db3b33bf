#pragma once
// Level files named on a command line: a file stands for itself, a folder
// for its *.csv files in level order ("map2.csv" before "map10.csv"). The
// level checker and the level rater read their arguments this way.

#include <string>
#include <vector>

struct LevelFileList {
  /// The files, in the order given (each folder's files in level order).
  std::vector<std::string> files;
  /// One "TARGET:0:0: what is wrong" line per folder that could not be
  /// listed or holds no level file.
  std::vector<std::string> problems;
};

/// Lists the level files of the targets (files or folders).
LevelFileList ListLevelFiles(const std::vector<std::string>& targets);

/// True when a sorts before b with runs of digits compared as numbers.
bool LevelOrder(const std::string& a, const std::string& b);

/// The level number in a level file's name: the last run of digits of the
/// name without its folder and extension ("maps/map12.csv" is 12); 0 when
/// the name holds no number.
int LevelNumberOfFile(const std::string& path);

/// Whether the boss doll stands on a level file's level: what the campaign
/// file beside its "maps" folder says (the data folder's when there is
/// none there).
bool DollOfLevelFile(const std::string& path, int level);
