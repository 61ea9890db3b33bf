// libFuzzer target: a level file read by the game and played. Each input
// the reader accepts becomes level 1 of a data folder of its own and is
// played four times from the game start, a few hundred frames each: with
// and without the player bot, at the usual 1/60 s frame and at the longest
// frame of 1/3 s (where a frame's growth and marching are largest). The
// sanitizers watch every step; a hang shows as a libFuzzer timeout.
//   build/fuzz/fuzz_LevelPlay tests/fuzz/corpus/levels   (scripts/fuzz runs it)
// At exit it prints "played levels: N", which scripts/fuzz adds up.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/HeadlessGame.h"
#include "map/LevelFile.h"
#include "platform/DataFiles.h"
#include "platform/Engine.h"

namespace {

constexpr long kFrames = 240;

long played = 0;
std::string folder;

void RemoveFolder() {
  std::fprintf(stderr, "played levels: %ld\n", played);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetConsole(false);
  Store::CloseInMemory();
  folder = (std::filesystem::temp_directory_path() /
            ("tintwar-fuzz-" + std::to_string(::getpid())))
               .string();
  std::filesystem::create_directories(folder + "/maps");
  DataFiles::SetFolder(folder);
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > LevelFile::kMaxFileBytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A refused file is never played (the game says so and falls back); the
  // reader's own target covers those.
  if (!LevelFile::Parse(text).ok) return 0;
  {
    std::ofstream out(folder + "/maps/map1.csv", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  for (float dt : {1.0f / 60.0f, 1.0f / 3.0f}) {
    for (bool bot : {true, false}) {
      Store::CloseInMemory();
      HeadlessOptions o;
      o.level = 1;
      o.autoplay = bot;
      o.dt = dt;
      o.frames = kFrames;
      o.seed = size;
      HeadlessGame game(o);
      game.Run();
      ++played;
    }
  }
  return 0;
}
