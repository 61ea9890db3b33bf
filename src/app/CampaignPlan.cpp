#include "app/CampaignPlan.h"

#include <algorithm>

namespace {

// The generator's own draws for the variations.
uint64_t Mix(uint64_t seed, int level) {
  uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(level) * 0xD1B54A32D192ED03ull;
  z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ull;
  return z ^ (z >> 29);
}

}  // namespace

double TargetCasualWinRate(int level) { return 0.95 - 0.45 * (level - 1) / 98.0; }

LevelPlan PlanForLevel(int level, uint64_t seed) {
  uint64_t r = Mix(seed, level);
  auto pick = [&](int n) {
    const int v = static_cast<int>(r % static_cast<uint64_t>(n));
    r = r / static_cast<uint64_t>(n) ^ (r >> 17);
    return v;
  };

  LevelPlan p;
  p.level = level;
  p.doll = level % 5 == 0;
  p.mirror = pick(4) != 0;
  p.forts = 2;
  p.campBuildings = 2;

  if (level == 11) {
    // Three camps, and nothing else new.
    p.width = 9, p.height = 12, p.camps = 3, p.layout = Layout::Open, p.forts = 0, p.mirror = true;
  } else if (level <= 20) {
    p.camps = level % 2 == 0 ? 2 : 3;
    p.width = 9;
    p.height = 11 + pick(2);
    p.layout = pick(3) == 0 ? Layout::Diagonal : Layout::Open;
    p.forts = 2;
  } else if (level == 21) {
    p.width = 9, p.height = 12, p.camps = 1, p.layout = Layout::Open, p.forts = 0, p.mirror = true;
    p.campBuildings = 3;
    p.obstacles = 5;
  } else if (level <= 26) {
    p.camps = 2 + pick(2);
    p.width = 9;
    p.height = 12 + pick(2);
    p.layout = pick(2) == 0 ? Layout::Corridors : Layout::Open;
    p.obstacles = 3 + pick(3);
  } else if (level == 27) {
    p.width = 9, p.height = 13, p.camps = 1, p.layout = Layout::Maze, p.forts = 0, p.mirror = true;
    p.campBuildings = 3;
  } else if (level <= 35) {
    p.camps = 2 + pick(2);
    p.width = 9 + 2 * pick(2);
    p.height = 13 + pick(2);
    const Layout kinds[] = {Layout::Maze, Layout::Corridors, Layout::Islands};
    p.layout = kinds[pick(3)];
  } else if (level == 36) {
    p.width = 11, p.height = 17, p.camps = 1, p.layout = Layout::Open, p.forts = 0, p.mirror = true;
    p.campBuildings = 3;
  } else if (level <= 50) {
    p.camps = 2 + pick(2);
    p.width = 10 + pick(3);
    p.height = 15 + pick(4);
    const Layout kinds[] = {Layout::Open, Layout::Corridors, Layout::Islands, Layout::Maze,
                            Layout::Diagonal};
    p.layout = kinds[pick(5)];
    p.forts = 2 + 2 * pick(2);
  } else if (level == 51) {
    p.width = 9, p.height = 13, p.camps = 1, p.layout = Layout::FortRing, p.forts = 4;
    p.mirror = true;
    p.campBuildings = 3;
  } else if (level <= 64) {
    p.camps = 2 + pick(2);
    p.width = 9 + pick(3);
    p.height = 13 + pick(4);
    p.layout = pick(3) == 0 ? Layout::Islands : Layout::FortRing;
    p.forts = 3 + pick(2);
  } else {
    p.camps = 2 + pick(2);
    p.width = 9 + pick(4);
    p.height = 13 + pick(8);
    const Layout kinds[] = {Layout::Open,   Layout::Corridors, Layout::Islands,
                            Layout::Maze,   Layout::FortRing,  Layout::Diagonal};
    p.layout = kinds[pick(6)];
    p.forts = 2 + pick(3);
  }
  // Block openers show their new thing alone: no doll there.
  if (level == 11 || level == 21 || level == 27 || level == 36 || level == 51) p.doll = false;
  // The player holds more than half as many buildings as the camps together
  // (a camp with one building, or twice the player's buildings against
  // them, makes a level no tuning can save).
  p.playerBuildings = p.camps == 1 ? 2 : p.camps == 2 ? 3 : 4;
  if (p.camps == 1 && p.campBuildings == 3) p.playerBuildings = 2;
  // Odd widths keep a mirrored board's middle column for the player's home.
  if (p.mirror && p.width % 2 == 0 && p.playerBuildings % 2 == 1) p.width -= 1;
  p.width = std::clamp(p.width, 8, 12);
  return p;
}
