#include "app/CampaignPlan.h"

#include <algorithm>
#include <iterator>

namespace {

// The generator's own draws for the variations.
uint64_t Mix(uint64_t seed, int level) {
  uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(level) * 0xD1B54A32D192ED03ull;
  z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ull;
  return z ^ (z >> 29);
}

// Territory styles of the table: the layout's whole regions, round the
// buildings, or the eight cells beside each.
constexpr int kRegion = 1, kRound = 2, kPlots = 3;

struct Design {
  int level;
  Layout layout;
  Motif motif;
  int width, height, camps, forts, territory;
};

using L = Layout;
using M = Motif;

// One line a level: neighbours never share a layout, each block opens with
// a level that shows its new thing alone, and the boards grow through the
// campaign. Forts stand off the middle until level 51 brings forts guarding
// it; rings (which hold those forts) arrive with them.
constexpr Design kDesigns[] = {
    // Three camps alone, then two and three camps with forts, on boards
    // with silhouettes of their own.
    {11, L::Diamond, M::None, 9, 12, 3, 0, kRegion},
    {12, L::Cross, M::None, 9, 12, 2, 2, kRegion},
    {13, L::Tee, M::None, 9, 12, 3, 2, kRegion},
    {14, L::Hourglass, M::None, 9, 12, 2, 2, kRound},
    {15, L::Ring, M::None, 9, 13, 3, 2, kRegion},
    {16, L::Flank, M::None, 9, 13, 2, 2, kRegion},
    {17, L::Ell, M::None, 9, 12, 3, 2, kRegion},
    {18, L::Diamond, M::None, 9, 13, 2, 2, kRound},
    {19, L::Band, M::None, 9, 12, 3, 2, kRegion},
    {20, L::Cross, M::None, 9, 13, 3, 2, kPlots},
    // Obstacles alone, then obstacles and lanes.
    {21, L::Open, M::Pillars, 9, 12, 1, 0, kRound},
    {22, L::Diamond, M::Chevrons, 9, 13, 2, 2, kRegion},
    {23, L::Corridors, M::None, 9, 13, 3, 2, kRound},
    {24, L::Ring, M::Pillars, 9, 13, 2, 2, kRegion},
    {25, L::Hourglass, M::Chevrons, 9, 13, 3, 2, kRegion},
    {26, L::Flank, M::Pillars, 9, 13, 2, 2, kRound},
    // A maze alone, then mazes, rivers and boards joined by bridges.
    {27, L::Maze, M::None, 9, 13, 1, 0, kRound},
    {28, L::Twin, M::None, 9, 13, 2, 2, kRegion},
    {29, L::River, M::None, 11, 14, 3, 2, kRegion},
    {30, L::Maze, M::None, 9, 14, 3, 2, kPlots},
    {31, L::Islands, M::None, 9, 14, 3, 2, kRound},
    {32, L::River, M::Pillars, 11, 13, 2, 2, kRound},
    {33, L::Twin, M::Chevrons, 9, 13, 2, 2, kRegion},
    {34, L::Maze, M::None, 11, 14, 3, 2, kRegion},
    {35, L::Twin, M::None, 9, 14, 3, 2, kPlots},
    // A big board alone, then big boards of every layout.
    {36, L::Ring, M::None, 11, 17, 1, 0, kRound},
    {37, L::Cross, M::Pillars, 11, 16, 2, 4, kRegion},
    {38, L::Siege, M::None, 11, 15, 2, 2, kRegion},
    {39, L::Tee, M::None, 10, 17, 2, 2, kRound},
    {40, L::Diamond, M::Pillars, 11, 16, 2, 4, kRegion},
    {41, L::Band, M::None, 10, 15, 3, 2, kRegion},
    {42, L::River, M::None, 11, 18, 3, 2, kRound},
    {43, L::Flank, M::Pillars, 11, 15, 2, 2, kRegion},
    {44, L::Hourglass, M::None, 12, 15, 3, 2, kRegion},
    {45, L::Twin, M::None, 11, 16, 3, 4, kRound},
    {46, L::Ell, M::None, 12, 17, 3, 4, kRegion},
    {47, L::Siege, M::None, 11, 17, 3, 2, kPlots},
    {48, L::Ring, M::Chevrons, 11, 18, 2, 4, kRegion},
    {49, L::Cross, M::None, 10, 16, 3, 2, kRound},
    {50, L::Maze, M::None, 10, 17, 3, 4, kRegion},
    // Forts guarding the middle, alone, then with the rest.
    {51, L::Diamond, M::Rings, 9, 13, 1, 3, kRound},
    {52, L::Cross, M::Rings, 9, 14, 3, 3, kRegion},
    {53, L::Ell, M::Rings, 10, 15, 3, 4, kRound},
    {54, L::Hourglass, M::None, 9, 16, 2, 3, kRegion},
    {55, L::Twin, M::Rings, 9, 14, 2, 3, kPlots},
    {56, L::Siege, M::None, 11, 15, 3, 4, kRegion},
    {57, L::Tee, M::Rings, 11, 13, 2, 3, kRound},
    {58, L::Flank, M::None, 9, 15, 3, 3, kRegion},
    {59, L::River, M::Rings, 9, 15, 2, 3, kRegion},
    {60, L::Diamond, M::None, 9, 15, 2, 4, kPlots},
    {61, L::Band, M::None, 11, 16, 3, 4, kRound},
    {62, L::Ring, M::None, 11, 13, 2, 4, kRegion},
    {63, L::Ell, M::Pillars, 11, 14, 2, 3, kRegion},
    {64, L::Cross, M::Pillars, 10, 16, 3, 4, kRound},
    // Everything, boards up to 12 x 20.
    {65, L::Diamond, M::Pillars, 11, 16, 2, 4, kRegion},
    {66, L::Twin, M::Rings, 12, 18, 3, 2, kRound},
    {67, L::Siege, M::Chevrons, 12, 18, 3, 4, kRegion},
    {68, L::Flank, M::Chevrons, 9, 19, 2, 3, kRegion},
    {69, L::River, M::Pillars, 12, 20, 2, 4, kRound},
    {70, L::Hourglass, M::Rings, 9, 15, 2, 3, kRegion},
    {71, L::Tee, M::Pillars, 9, 14, 2, 3, kPlots},
    {72, L::Band, M::Scatter, 9, 14, 2, 4, kRegion},
    {73, L::Cross, M::Chevrons, 11, 20, 2, 3, kRound},
    {74, L::Ring, M::Rings, 11, 15, 2, 4, kRegion},
    {75, L::Ell, M::Pillars, 11, 13, 3, 3, kRegion},
    {76, L::Maze, M::None, 11, 17, 3, 4, kRound},
    {77, L::Diamond, M::Chevrons, 11, 16, 2, 2, kRegion},
    {78, L::Flank, M::Pillars, 9, 18, 3, 3, kRound},
    {79, L::Twin, M::Chevrons, 9, 13, 2, 4, kRegion},
    {80, L::Siege, M::Rings, 11, 18, 3, 4, kRegion},
    {81, L::River, M::Chevrons, 9, 18, 2, 4, kPlots},
    {82, L::Tee, M::Rings, 9, 16, 2, 3, kRegion},
    {83, L::Hourglass, M::Pillars, 11, 18, 3, 4, kRound},
    {84, L::Band, M::None, 10, 15, 2, 3, kRegion},
    {85, L::Cross, M::Rings, 11, 20, 2, 3, kRegion},
    {86, L::Ring, M::Pillars, 12, 17, 2, 4, kRound},
    {87, L::Ell, M::Chevrons, 11, 20, 3, 4, kRegion},
    {88, L::Hourglass, M::Rings, 11, 14, 2, 2, kRegion},
    {89, L::Flank, M::Rings, 9, 20, 2, 2, kRound},
    {90, L::Diamond, M::Pillars, 12, 14, 3, 2, kRegion},
    {92, L::Twin, M::Pillars, 10, 15, 3, 4, kRegion},
    {93, L::Siege, M::Pillars, 12, 13, 2, 4, kRound},
    {94, L::River, M::Rings, 9, 19, 3, 4, kRegion},
};

const Design* DesignOf(int level) {
  for (const Design& d : kDesigns)
    if (d.level == level) return &d;
  return nullptr;
}

}  // namespace

double TargetCasualWinRate(int level) { return 0.95 - 0.45 * (level - 1) / 98.0; }

LevelPlan PlanForLevel(int level, uint64_t seed) {
  const uint64_t r = Mix(seed, level);
  LevelPlan p;
  p.level = level;
  p.doll = level % 5 == 0;
  p.campBuildings = 2;
  const Design* d = DesignOf(level);
  if (!d) d = &kDesigns[static_cast<size_t>(std::clamp(level, 11, 94) - 11) %
                        std::size(kDesigns)];
  p.layout = d->layout;
  p.motif = d->motif;
  p.width = d->width;
  p.height = d->height;
  p.camps = d->camps;
  p.forts = d->forts;
  p.territory = d->territory;
  p.centreForts = level >= 51 && p.forts > 0;
  // The seed turns the boards that have no symmetry of their own the other
  // way round; the rest it varies through the generator's own draws.
  p.mirror = p.layout == Layout::Ell || p.layout == Layout::Band ? (r & 1) != 0 : true;
  // The block openers with one camp give it a third building.
  if (p.camps == 1) p.campBuildings = 3;
  // Block openers show their new thing alone: no doll there.
  if (level == 11 || level == 21 || level == 27 || level == 36 || level == 51) p.doll = false;
  // The player holds more than half as many buildings as the camps together
  // (a camp with one building, or twice the player's buildings against
  // them, makes a level no tuning can save).
  p.playerBuildings = p.camps == 1 ? 2 : p.camps == 2 ? 3 : 4;
  return p;
}
