// Reading from the read-only data folder: paths stay inside it, and a file
// that is not there is an empty answer, never a crash.

#include "platform/DataFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Log.h"

namespace {
namespace fs = std::filesystem;

// The test builds a folder with one file beside it, points DataFiles at the inner folder, then
// tries good, missing and escaping names against it.
TEST(DataFilesTest, ReadsInsideTheFolderAndRefusesEscapes) {
  Log::SetConsole(false);
  Log::ClearCaptured();
  const fs::path dir = fs::temp_directory_path() / "tintwar_datafiles";
  fs::remove_all(dir);
  fs::create_directories(dir / "maps");
  std::ofstream(dir / "maps" / "map1.csv") << "1,2\n3,4\n";
  // This file really exists one level above the data folder, so a refused "../secret.txt" shows
  // the path check at work and not just a missing file.
  std::ofstream(dir / "secret.txt") << "outside";
  std::ofstream(dir / "maps" / "..notes.txt") << "n";
  // The folder setting outlives this test, so the old value is kept here and put back at the end.
  const std::string saved = DataFiles::Folder();
  DataFiles::SetFolder((dir / "maps").string());

  EXPECT_EQ(DataFiles::ReadAll("map1.csv"), "1,2\n3,4\n");
  EXPECT_FALSE(DataFiles::ReadAll("map999.csv").has_value());
  EXPECT_TRUE(Log::Captured().empty()) << "a missing file is the caller's to report";
  // The log is cleared on each pass, so every refused path must log exactly one entry of its own.
  for (const char* bad :
       {"../secret.txt", "a/../../secret.txt", "/etc/passwd", "..\\secret.txt", ""}) {
    SCOPED_TRACE(bad);
    Log::ClearCaptured();
    EXPECT_FALSE(DataFiles::ReadAll(bad).has_value());
    EXPECT_EQ(Log::Captured().size(), 1u);
  }
  EXPECT_EQ(DataFiles::ReadAll("..notes.txt"), "n") << "a name that starts with dots is no escape";
  EXPECT_EQ(DataFiles::ReadPath((dir / "secret.txt").string()), "outside");
  EXPECT_FALSE(DataFiles::ReadPath(dir.string()).has_value()) << "a folder is not a file";

  DataFiles::SetFolder(saved);
  fs::remove_all(dir);
}
}  // namespace
