// The window backend, run as the real program: its event handling (a touch
// must drive the pointer once, not twice through SDL's touch-made mouse
// events) and the screenshot mode on a GL context without a display
// (SDL_VIDEODRIVER=offscreen, set for every test by CMake). A build without
// the window backend skips these tests.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
};

class WindowDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tintwar-window-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Runs the game with `args`; `env` is a space-separated list of extra
  /// NAME=value settings for it.
  RunResult Tintwar(const std::string& args, const std::string& env = "",
                    const std::string& binary = TINTWAR_BINARY) {
    const fs::path out = dir_ / "out.txt";
    const std::string command = std::string("SDL_AUDIODRIVER=dummy ") + env + " '" + binary + "' " +
                                args + " --save-dir '" + (dir_ / "save").string() +
                                "' </dev/null >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    r.out = ss.str();
    if (r.exitCode == 2 && r.out.find("has no window") != std::string::npos) skip_ = true;
    return r;
  }

  fs::path dir_;
  bool skip_ = false;
};

/// "name a b c" lines of the self-test output, by name.
std::map<std::string, std::vector<float>> Lines(const std::string& out) {
  std::map<std::string, std::vector<float>> m;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string word;
    ls >> word;
    std::vector<float> values;
    std::string v;
    while (ls >> v) {
      try {
        values.push_back(std::stof(v));
      } catch (...) {
      }
    }
    m[word] = values;
  }
  return m;
}

}  // namespace

TEST_F(WindowDriverTest, TouchAndMouseEachDriveThePointerOnce) {
  const RunResult r = Tintwar("--selftest input");
  if (skip_) GTEST_SKIP() << "built without the window backend";
  ASSERT_EQ(r.exitCode, 0) << r.out;
  auto m = Lines(r.out);
  // One mouse click and one touch: the touch's own mouse events and the
  // second finger are ignored. "downs 2 moves 2 ups 2" is printed as the
  // words and counts of one line.
  ASSERT_TRUE(m.count("downs")) << r.out;
  EXPECT_NE(r.out.find("downs 2 moves 2 ups 2"), std::string::npos) << r.out;
  ASSERT_EQ(m["screen"].size(), 2u);
  const float w = m["screen"][0], h = m["screen"][1];
  // The mouse pressed at the window's centre; the pointer's origin is the
  // bottom left, in the game's layout pixels.
  ASSERT_EQ(m["first"].size(), 2u);
  EXPECT_NEAR(m["first"][0], w / 2, 1.0f);
  EXPECT_NEAR(m["first"][1], h / 2, 1.0f);
  // The finger lifted at (0.3, 0.25) of the window, y measured from the top.
  ASSERT_EQ(m["last"].size(), 2u);
  EXPECT_NEAR(m["last"][0], 0.3f * w, 1.0f);
  EXPECT_NEAR(m["last"][1], 0.75f * h, 1.0f);
}

TEST_F(WindowDriverTest, ScreenshotWritesTheDrawnStartScreen) {
  // Desktop GL 3.3 core, then the phones' GLES 3 path (TINTWAR_GLES=1): the
  // renderer's shaders differ a little between the two.
  for (const char* gles : {"0", "1"}) {
    SCOPED_TRACE(std::string("TINTWAR_GLES=") + gles);
    const fs::path png = dir_ / (std::string("start-") + gles + ".png");
    const RunResult r = Tintwar("--screenshot '" + png.string() + "' --frames 5 --level 1 --seed 3",
                                std::string("TINTWAR_GLES=") + gles);
    if (skip_) GTEST_SKIP() << "built without the window backend";
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(gles[0] == '1' ? "window: GLES" : "window: GL "), std::string::npos)
        << r.out;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "not a PNG: " << png;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Not one flat colour: the map and the interface are on it.
    std::map<unsigned, int> colours;
    for (int i = 0; i < w * h; i += 97) {
      const unsigned c = unsigned(px[i * 4]) << 16 | unsigned(px[i * 4 + 1]) << 8 | px[i * 4 + 2];
      ++colours[c];
    }
    stbi_image_free(px);
    EXPECT_GT(colours.size(), 20u);
    // The probe beside it names the level label with its text.
    std::ifstream probe(png.string() + ".probe");
    std::stringstream ss;
    ss << probe.rdbuf();
    EXPECT_NE(ss.str().find("label"), std::string::npos) << ss.str();
    EXPECT_NE(ss.str().find("Level: 1"), std::string::npos) << ss.str();
  }
}

TEST_F(WindowDriverTest, AScreenshotIsWrittenOnlyWhereARegularFileIsOrMayBeMade) {
  fs::create_directories(dir_ / "folder");
  // A device of our own where we may make one (as root a rename over
  // /dev/full would replace the machine's device node); otherwise /dev/full,
  // which this user cannot replace anyway.
  const fs::path ownDevice = dir_ / "full";
  const std::string device =
      ::mknod(ownDevice.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0 ? ownDevice.string() : "/dev/full";
  struct Case {
    std::string target;
    const char* says;
  } cases[] = {
      {device, "a device"},
      {(dir_ / "folder").string(), "a folder"},
      {(dir_ / "none" / "shot.png").string(), "cannot make"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const RunResult r = Tintwar("--screenshot '" + c.target + "' --frames 1");
    if (skip_) GTEST_SKIP() << "built without the window backend";
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  struct stat st {};
  ASSERT_EQ(::stat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  int leftovers = 0;
  for (const auto& e : fs::directory_iterator(dir_))
    leftovers += e.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(leftovers, 0) << "nothing is left beside the targets";
}

TEST_F(WindowDriverTest, DamagedBakedFontAndContentAreMadeAgainAndLookTheSame) {
  // The build bakes the font, the pictures and the sounds into the data
  // folder; a copy of it with those files damaged must draw the very same
  // picture, having made them again.
  const fs::path built = fs::path(TINTWAR_BINARY).parent_path();
  const fs::path copy = dir_ / "copy";
  fs::create_directories(copy);
  fs::copy(built / "data", copy / "data", fs::copy_options::recursive);
  fs::copy_file(TINTWAR_BINARY, copy / "tintwar");
  fs::permissions(copy / "tintwar", fs::perms::owner_all, fs::perm_options::add);
  const bool bakedFont = fs::exists(copy / "data" / "font.sdf");
  const bool bakedContent = fs::exists(copy / "data" / "content.bin");
  for (const char* name : {"data/font.sdf", "data/content.bin"})
    if (fs::exists(copy / name)) {
      std::ofstream spoil(copy / name, std::ios::binary | std::ios::trunc);
      spoil << "tintwar-not-a-bake-at-all";
    }
  const std::string args = " --frames 5 --level 3 --seed 3 --screenshot-scene start";
  const fs::path good = dir_ / "good.png", remade = dir_ / "remade.png";
  const RunResult a = Tintwar("--screenshot '" + good.string() + "'" + args);
  if (skip_) GTEST_SKIP() << "built without the window backend";
  ASSERT_EQ(a.exitCode, 0) << a.out;
  const RunResult b = Tintwar("--screenshot '" + remade.string() + "' --data-dir '" +
                                  (copy / "data").string() + "'" + args,
                              "", (copy / "tintwar").string());
  ASSERT_EQ(b.exitCode, 0) << b.out;
  EXPECT_EQ(b.out.find("font:") != std::string::npos && b.out.find("is damaged") != std::string::npos,
            bakedFont)
      << b.out;
  EXPECT_EQ(b.out.find("content:") != std::string::npos, bakedContent) << b.out;
  int w = 0, h = 0, n = 0, w2 = 0, h2 = 0;
  unsigned char* p1 = stbi_load(good.string().c_str(), &w, &h, &n, 4);
  unsigned char* p2 = stbi_load(remade.string().c_str(), &w2, &h2, &n, 4);
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  ASSERT_EQ(w, w2);
  ASSERT_EQ(h, h2);
  EXPECT_EQ(std::memcmp(p1, p2, size_t(w) * h * 4), 0);
  stbi_image_free(p1);
  stbi_image_free(p2);
}
