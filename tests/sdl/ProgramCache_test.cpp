// The renderer's compiled programs kept beside the store: a program the file
// gives back draws as the compiled one does, and a file that is damaged,
// from another driver or refused by the driver only means a compile (and a
// good file written again), never a missing or broken program. Runs on the
// GL of the offscreen video driver.

#include "sdl/ProgramCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Checksum.h"
#include "support/SealedFile.h"
#include "platform/Log.h"
#include "sdl/GlProgram.h"
#include "sdl/WindowInternal.h"

namespace fs = std::filesystem;

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";
const char* kFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

class ProgramCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    ASSERT_TRUE(window_.Create("tintwar test", 32, 32, false, false));
    dir_ = fs::temp_directory_path() /
           ("tintwar-programs-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "shaders.bin").string();
  }
  void TearDown() override {
    UseProgramCache(nullptr);
    fs::remove_all(dir_);
  }

  /// Links the test program through `cache`.
  GLuint Link(ProgramCache& cache) {
    UseProgramCache(&cache);
    std::string error;
    const GLuint p = LinkProgram(kVertex, kFragment, error);
    UseProgramCache(nullptr);
    EXPECT_NE(p, 0u) << error;
    return p;
  }

  /// Fills the window with `program` in green and reads the middle pixel.
  std::vector<uint8_t> Draw(GLuint program) {
    const float quad[] = {-1, -1, 3, -1, -1, 3};
    GLuint vao = 0, vbo = 0;
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenBuffers(1, &vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.Viewport(0, 0, 32, 32);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.UseProgram(program);
    gl.Uniform4f(gl.GetUniformLocation(program, "uColor"), 0, 1, 0, 1);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<uint8_t> px(4);
    gl.ReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl.DeleteBuffers(1, &vbo);
    gl.DeleteVertexArrays(1, &vao);
    return px;
  }

  GameWindow window_;
  fs::path dir_;
  std::string file_;
};

const std::vector<uint8_t> kGreen = {0, 255, 0, 255};

TEST_F(ProgramCacheTest, AKeptProgramComesBackAndDrawsAsTheCompiledOne) {
  ProgramCache first;
  first.Load(file_);
  if (!first.on()) GTEST_SKIP() << "this GL keeps no program binaries";
  const GLuint compiled = Link(first);
  EXPECT_EQ(first.found(), 0);
  EXPECT_EQ(Draw(compiled), kGreen);
  first.Save();
  ASSERT_TRUE(fs::exists(file_));

  ProgramCache second;
  second.Load(file_);
  const GLuint kept = Link(second);
  EXPECT_EQ(second.found(), 1);
  EXPECT_EQ(Draw(kept), kGreen);
  // Nothing new was compiled: the file stays as it is.
  const auto written = fs::last_write_time(file_);
  fs::last_write_time(file_, written - std::chrono::hours(1));
  second.Save();
  EXPECT_EQ(fs::last_write_time(file_), written - std::chrono::hours(1));
}

TEST_F(ProgramCacheTest, ABadFileMeansACompileAndAGoodFileAgain) {
  {
    ProgramCache c;
    c.Load(file_);
    if (!c.on()) GTEST_SKIP() << "this GL keeps no program binaries";
    Link(c);
    c.Save();
  }
  const std::vector<char> good = ReadAll(file_);
  // The identity of the driver follows the first line; the last entry's
  // binary ends just before the checksum.
  const size_t identity = std::string("tintwar-programs 1\n").size() + 4;
  struct Case {
    const char* what;
    void (*spoil)(std::vector<char>&, size_t identity);
  };
  const Case cases[] = {
      {"one byte changed", [](std::vector<char>& b, size_t) { b[b.size() / 2] ^= 0x20; }},
      {"cut short", [](std::vector<char>& b, size_t) { b.resize(b.size() - 9); }},
      {"empty", [](std::vector<char>& b, size_t) { b.clear(); }},
      {"another driver's",
       [](std::vector<char>& b, size_t at) {
         b[at] ^= 1;
         Reseal(b);
       }},
      {"a binary the driver refuses",
       [](std::vector<char>& b, size_t) {
         for (size_t i = b.size() - 40; i < b.size() - 8; ++i) b[i] = char(0x5a);
         Reseal(b);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> bytes = good;
    c.spoil(bytes, identity);
    WriteAll(file_, bytes);
    ProgramCache cache;
    cache.Load(file_);
    const GLuint p = Link(cache);
    EXPECT_EQ(cache.found(), 0);
    EXPECT_EQ(Draw(p), kGreen);
    cache.Save();
    ProgramCache again;
    again.Load(file_);
    EXPECT_EQ(Draw(Link(again)), kGreen);
    EXPECT_EQ(again.found(), 1);
  }
}

}  // namespace
