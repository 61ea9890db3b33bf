#pragma once
// A game data folder of a test's own, in the temporary folder, named after
// the running test: write level files and a campaign file into it and hand
// path() to the game (GameHarness takes it). The campaign is read afresh
// while it lives, and the folder goes with it.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "flow/Campaign.h"

class DataFolder {
 public:
  DataFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("tintwar-data-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "maps");
    Campaign::ResetInstance();
  }
  ~DataFolder() {
    Campaign::ResetInstance();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  /// Writes a file of the folder (relative path).
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(path_ / relative) << text;
  }
  /// Copies a shipped level file under another level number.
  void CopyShippedLevel(int shipped, int as) const {
    std::filesystem::copy_file(
        std::filesystem::path(TINTWAR_SOURCE_DIR) / "data" / "maps" /
            ("map" + std::to_string(shipped) + ".csv"),
        path_ / "maps" / ("map" + std::to_string(as) + ".csv"),
        std::filesystem::copy_options::overwrite_existing);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};
