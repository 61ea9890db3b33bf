// libFuzzer target: a level file read by the game and played. Each input
// the reader accepts becomes level 1 of a data folder of its own and is
// played from the game start, a few hundred frames a game, in four ways:
// with and without the player bot, at the usual 1/60 s frame and at the
// longest frame of 1/3 s (where a frame's growth and marching are largest).
// One bit of the input's hash puts the boss doll on the level (its laser
// fires after some 17 s, so only the long frames reach it). The sanitizers
// watch every step; a hang shows as a libFuzzer timeout.
//   build/fuzz/fuzz_LevelPlay tests/fuzz/corpus/levels   (scripts/fuzz runs it)
//
// What a played level costs is kept to the play itself: the content is made
// once a process, a game stops when its level has ended (the end screens
// over a finished board are not the level's business), and a game without
// the bot is skipped when the bot's game at that frame time made no move
// and did not end: the two would run the very same frames. Only an input's
// first game builds the wall bands around the map: they are scenery that
// nothing in play sees (a headless game without them plays the same frames,
// tests/app/HeadlessGame_test.cpp), and they took a sixth of a game.
//
// At exit it prints "played levels: G (inputs N)": G games played, each a
// level played from the game start at one frame time with or without the
// bot, and N accepted inputs; scripts/fuzz adds them up.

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

long games = 0;
long inputs = 0;
std::string folder;

void RemoveFolder() {
  std::fprintf(stderr, "played levels: %ld (inputs %ld)\n", games, inputs);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void WriteFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// FNV-1a over the bytes.
uint64_t Hash(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// One game; true when the bot (if any) made a move or the level ended.
bool Play(float dt, bool bot, uint64_t seed, bool walls) {
  Store::CloseInMemory();
  HeadlessOptions o;
  o.level = 1;
  o.autoplay = bot;
  o.dt = dt;
  o.frames = kFrames;
  o.levels = 1;
  o.seed = seed;
  o.keepContent = true;
  o.walls = walls;
  HeadlessGame game(o);
  game.Run();
  ++games;
  return !game.results().empty() || (game.bot() && game.bot()->gestures > 0);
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
  ++inputs;
  WriteFile(folder + "/maps/map1.csv", text);
  WriteFile(folder + "/campaign.csv", (Hash(text) & 1) ? "level,doll\n1,1\n" : "level,doll\n1,0\n");
  bool walls = true;
  for (float dt : {1.0f / 60.0f, 1.0f / 3.0f}) {
    if (Play(dt, true, size, walls)) Play(dt, false, size, false);
    walls = false;
  }
  return 0;
}
