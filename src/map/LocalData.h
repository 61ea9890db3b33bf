#pragma once
// Finds, reads and cleans the level file of the current level:
// "maps/map" + level number + ".csv" in the read-only data folder.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/LevelFile.h"

class LocalData {
 public:
  /// The one instance, made on first use.
  static LocalData& _Instance();
  static LocalData& GetInstance() { return _Instance(); }
  static void ResetInstance();

  /// Lines of the level file loaded last, cleaned (see LevelFile::CleanLines).
  std::vector<std::string> _infoDatas;
  /// Full check of the file loaded last (map construction may read its
  /// width, rows and buildings).
  LevelParse lastParse;

  /// Whole text of a level file relative to the data folder (at most
  /// LevelFile::kMaxFileBytes); empty when missing.
  static std::string LoadFile(const std::string& filePath);
  /// The same, but tells a missing (or refused) file apart from an empty one.
  static std::optional<std::string> TryLoadFile(const std::string& filePath);
  /// Relative path of a level's file: "maps/map12.csv" for 12.
  static std::string LevelPath(int level);

  /// Loads the current level's file (PlayerData::getLevelInfo) into
  /// _infoDatas. Returns false when the file is missing or refused: then
  /// _infoDatas keeps the previous level's lines and one error line naming
  /// file, line and field ("maps/map12.csv:5:3: ...") is logged.
  bool InitInfo();

 private:
  static std::unique_ptr<LocalData> instance;
};
