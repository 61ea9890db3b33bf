/*
 * Holds the opening orders of the scripted levels as constant arrays and hands them out as nested
 * vectors. Load picks the array by level number, and Copy turns it into a table the caller owns,
 * so changes made while a level plays never reach the constants. Has asks Load, so the two cannot
 * disagree about which levels are scripted.
 */
#include "ai/ScriptTables.h"

#include <cstddef>

namespace {

// Node ids are whole numbers small enough for a float to hold exactly.
struct Step {
  float time;
  float source;
  float target;
};

// Level 91: a three-step lesson on the tutorial map.
constexpr Step kLevel91[3][3] = {
    {{3, 603, 306}, {8.5f, 306, 3}, {8.6f, 603, 300}},
    {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}},
    {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}},
};

// Rows share one length, so shorter tracks are padded with steps at time 0: the second track has
// three orders, the third none.
constexpr Step kLevel95[3][5] = {
    {{4, 200, 600}, {11, 200, 2}, {12, 600, 802}, {20, 2, 200}, {20, 802, 600}},
    {{1, 5, 210}, {16, 5, 210}, {17, 805, 610}, {0, 3, 4}, {0, 5, 6}},
    {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}, {0, 3, 4}, {0, 5, 6}},
};

constexpr Step kLevel96[3][10] = {
    {{2.5f, 200, 600},
     {10, 200, 802},
     {11.2f, 600, 802},
     {14, 802, 808},
     {18, 200, 2},
     {21, 600, 802},
     {23, 2, 5},
     {24, 600, 805},
     {24, 802, 805},
     {27, 600, 610}},
    {{3.5f, 5, 8},
     {10, 8, 808},
     {13, 5, 8},
     {16, 8, 210},
     {21.8f, 5, 200},
     {23, 200, 2},
     {26, 8, 610},
     {26, 210, 610},
     {0, 5, 6},
     {0, 5, 6}},
    {{0, 1, 2},
     {0, 3, 4},
     {0, 5, 6},
     {0, 3, 4},
     {0, 5, 6},
     {0, 3, 4},
     {0, 5, 6},
     {0, 5, 6},
     {0, 5, 6},
     {0, 5, 6}},
};

constexpr Step kLevel97[1][12] = {
    {{9, 600, 803},
     {9, 612, 809},
     {11, 600, 3},
     {11, 612, 9},
     {20, 3, 200},
     {20, 9, 212},
     {20, 803, 600},
     {20, 809, 612},
     {25, 200, 6},
     {25, 212, 6},
     {26, 600, 806},
     {26, 612, 806}},
};

constexpr Step kLevel98[1][12] = {
    {{8, 803, 600},
     {8, 807, 610},
     {16, 610, 210},
     {17, 600, 200},
     {0, 3, 200},
     {0, 9, 212},
     {0, 803, 600},
     {0, 809, 612},
     {0, 200, 6},
     {0, 212, 6},
     {0, 600, 806},
     {0, 612, 806}},
};

// The first track opens at time 0 and so gives no order, despite its filled-in cells; the second
// gives four.
constexpr Step kLevel99[2][12] = {
    {{0, 803, 600},
     {0, 807, 610},
     {0, 610, 210},
     {0, 600, 200},
     {0, 3, 200},
     {0, 9, 212},
     {0, 803, 600},
     {0, 809, 612},
     {0, 200, 6},
     {0, 212, 6},
     {0, 600, 806},
     {0, 612, 806}},
    {{8, 603, 806},
     {8, 613, 810},
     {14, 806, 6},
     {14.5f, 810, 10},
     {0, 3, 200},
     {0, 9, 212},
     {0, 803, 600},
     {0, 809, 612},
     {0, 200, 6},
     {0, 212, 6},
     {0, 600, 806},
     {0, 612, 806}},
};

// Both sizes are deduced from the array, so a table can grow without a count to update here.
template <size_t Tracks, size_t Steps>
EnemyAI::ScriptTable Copy(const Step (&table)[Tracks][Steps]) {
  EnemyAI::ScriptTable out(Tracks);
  for (size_t k = 0; k < Tracks; ++k) {
    out[k].reserve(Steps);
    for (size_t n = 0; n < Steps; ++n)
      out[k].push_back({table[k][n].time, table[k][n].source, table[k][n].target});
  }
  return out;
}

}  // namespace

namespace ScriptTables {

EnemyAI::ScriptTable Load(int level) {
  switch (level) {
    case 91:
      return Copy(kLevel91);
    case 95:
      return Copy(kLevel95);
    case 96:
      return Copy(kLevel96);
    case 97:
      return Copy(kLevel97);
    case 98:
      return Copy(kLevel98);
    case 99:
      return Copy(kLevel99);
    default:
      // An empty table is what Has reads as no script.
      return {};
  }
}

bool Has(int level) { return !Load(level).empty(); }

}  // namespace ScriptTables
