// The pictures and sounds baked at build time: a baked file gives back
// exactly what the code makes, and a damaged, foreign or missing file is left
// unread (damage with one log line) so the game makes them itself.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/Content.h"
#include "platform/Checksum.h"
#include "support/SealedFile.h"
#include "platform/DataFiles.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace {

using Pictures = std::vector<std::pair<std::string, std::shared_ptr<const Picture>>>;
using Sounds = std::vector<std::pair<std::string, SoundClip>>;

// Each test gets its own data folder with a freshly written baked file, and keeps copies of what
// the caches held right after the write. A test then empties the caches with Forget and calls
// ReadBakedContent, so whatever the caches hold afterwards came from the file. The good file must
// match the copies; a spoiled one must leave the caches empty. The data folder and both caches are
// shared by the whole process, which is why the setup order matters and TearDown puts the folder
// back.
class BakedContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearCaptured();
    folder_ = DataFiles::Folder();
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("tintwar-baked-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    DataFiles::SetFolder(dir_.string());
    file_ = dir_ / kBakedContentFile;
    // The folder must be set before this, since ReadBakedContent takes no path and looks in the
    // data folder.
    ASSERT_TRUE(WriteBakedContent(file_.string()));
    // The picture copies share ownership of the pixels, so they outlive the clearing of the cache.
    made_pictures_ = PictureCache();
    made_sounds_ = SoundCache();
    ASSERT_FALSE(made_pictures_.empty());
    ASSERT_FALSE(made_sounds_.empty());
  }
  void TearDown() override {
    DataFiles::SetFolder(folder_);
    fs::remove_all(dir_);
  }
  static void Forget() {
    PictureCache().clear();
    SoundCache().clear();
  }

  std::string folder_;
  fs::path dir_, file_;
  Pictures made_pictures_;
  Sounds made_sounds_;
};

TEST_F(BakedContentTest, GivesBackWhatTheCodeMakes) {
  Forget();
  ASSERT_TRUE(ReadBakedContent());
  EXPECT_TRUE(Log::Captured().empty());
  // A fatal check, because the loop below indexes both lists by the same position; order is part
  // of what has to match.
  ASSERT_EQ(PictureCache().size(), made_pictures_.size());
  for (size_t i = 0; i < made_pictures_.size(); ++i) {
    const auto& [path, pic] = PictureCache()[i];
    EXPECT_EQ(path, made_pictures_[i].first);
    EXPECT_EQ(pic->width, made_pictures_[i].second->width);
    EXPECT_EQ(pic->height, made_pictures_[i].second->height);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing a whole pixel buffer; the path
    // names the picture instead.
    EXPECT_TRUE(pic->rgba == made_pictures_[i].second->rgba) << path;
  }
  ASSERT_EQ(SoundCache().size(), made_sounds_.size());
  for (size_t i = 0; i < made_sounds_.size(); ++i) {
    EXPECT_EQ(SoundCache()[i].first, made_sounds_[i].first);
    EXPECT_EQ(SoundCache()[i].second.sampleRate, made_sounds_[i].second.sampleRate);
    EXPECT_TRUE(SoundCache()[i].second.samples == made_sounds_[i].second.samples);
  }
}

TEST_F(BakedContentTest, ABadFileIsLeftUnreadAndTheContentIsMadeInstead) {
  const std::vector<char> good = ReadAll(file_);
  struct Case {
    const char* what;
    void (*spoil)(std::vector<char>&);
    bool logged;  // damage is reported; a missing or foreign file is not
  };
  // The cases that call Reseal change the content and then seal it again, so the refusal has to
  // come from a check other than the seal. The plain cut and the changed byte leave the old seal
  // in place.
  const Case cases[] = {
      {"missing", [](std::vector<char>& b) { b.clear(); }, false},
      {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }, true},
      {"one byte changed", [](std::vector<char>& b) { b[b.size() / 3] ^= 0x40; }, true},
      {"not a baked file", [](std::vector<char>& b) { b[0] = 'X'; Reseal(b); }, true},
      {"an entry runs past the end",
       [](std::vector<char>& b) { b.erase(b.end() - 40, b.end() - 4); Reseal(b); }, true},
      {"baked by another build",
       [](std::vector<char>& b) { b[16 + 4] ^= 1; Reseal(b); }, false},  // the stamp's first letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case spoils a new copy, so damage does not add up from one case to the next.
    std::vector<char> bytes = good;
    c.spoil(bytes);
    // Empty bytes mean no file at all, not a file of length zero. The next case writes the file
    // anew.
    if (bytes.empty())
      fs::remove(file_);
    else
      WriteAll(file_, bytes);
    // Without this the caches would still be full from the setup or from the previous case's
    // loading, and the empty checks below would prove nothing.
    Forget();
    Log::ClearCaptured();
    EXPECT_FALSE(ReadBakedContent());
    EXPECT_TRUE(PictureCache().empty());
    EXPECT_TRUE(SoundCache().empty());
    EXPECT_EQ(Log::CapturedContains("is damaged"), c.logged);
    // Loading still registers every picture and clip, made in code.
    Resources::Clear();
    LoadPictures();
    LoadSounds();
    // Only the presence of each path is checked here, not its pixels or samples.
    for (const auto& [path, pic] : made_pictures_) EXPECT_TRUE(Resources::Has(path)) << path;
    for (const auto& [path, clip] : made_sounds_) EXPECT_TRUE(Resources::Has(path)) << path;
  }
}

}  // namespace
