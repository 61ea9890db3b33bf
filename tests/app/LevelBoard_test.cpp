// The generator's drawing board: every write keeps the board's symmetry
// (the facing camps swapped in the image), buildings and obstacles never cut
// the walkable cells in two, and a camp its own image spreads in pairs with
// an odd one out on a cell that is its own image.

#include "app/LevelBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Draws a board from rows of text: '#' wall, 'o' obstacle, '.' ground.
LevelBoard Drawn(const std::vector<std::string>& rows, Symmetry symmetry = Symmetry::None,
                 int camps = 2) {
  LevelBoard b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), symmetry, camps, 7);
  for (int y = 0; y < b.H(); ++y)
    for (int x = 0; x < b.W(); ++x) {
      const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (c == '#') b.At(x, y).kind = BoardCell::Wall;
      if (c == 'o') b.At(x, y).kind = BoardCell::Obstacle;
    }
  return b;
}

// What a board holds, one character a cell: '#' wall, 'o' obstacle, the
// camp's digit for ground, a letter for a building (A forts, B the player,
// C to E the camps).
std::string Picture(const LevelBoard& b) {
  std::string out;
  for (int y = 0; y < b.H(); ++y) {
    for (int x = 0; x < b.W(); ++x) {
      const BoardCell& c = b.At(x, y);
      switch (c.kind) {
        case BoardCell::Wall: out += '#'; break;
        case BoardCell::Obstacle: out += 'o'; break;
        case BoardCell::Ground: out += static_cast<char>('0' + c.camp); break;
        case BoardCell::Building: out += static_cast<char>('A' + c.camp); break;
      }
    }
    out += '\n';
  }
  return out;
}

TEST(LevelBoardTest, EveryWriteKeepsTheSymmetryWithTheFacingCampsSwapped) {
  struct Case {
    Symmetry symmetry;
    int camps;
    const char* picture;  // after a camp-2 building at (0, 0) and a wall at (1, 0)
  };
  const Case cases[] = {
      {Symmetry::None, 2, "C#00\n0000\n0000\n"},
      {Symmetry::MirrorX, 2, "C##D\n0000\n0000\n"},
      {Symmetry::MirrorX, 1, "C##C\n0000\n0000\n"},  // one camp keeps its image
      {Symmetry::MirrorY, 3, "C#00\n0000\nD#00\n"},
      {Symmetry::Turn, 2, "C#00\n0000\n00#D\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    LevelBoard b(4, 3, c.symmetry, c.camps, 1);
    b.Put(0, 0, BoardCell{BoardCell::Building, 2, 10, 1});
    b.Wall(1, 0);
    EXPECT_EQ(Picture(b), c.picture);
  }
  LevelBoard turned(5, 3, Symmetry::Turn, 2, 1);
  EXPECT_TRUE(turned.Fixed(2, 1));
  EXPECT_FALSE(turned.Fixed(2, 0));
  EXPECT_TRUE(turned.Canonical(0, 0));
  EXPECT_FALSE(turned.Canonical(4, 2));
}

TEST(LevelBoardTest, ABuildingNeverCutsTheWalkableCellsInTwo) {
  // A corridor one cell wide joins two rooms.
  LevelBoard b = Drawn({
      "...#...",
      "...#...",
      ".......",
      "...#...",
  });
  EXPECT_FALSE(b.PlaceBuilding(3, 2, 1, 10, 1));  // in the corridor
  EXPECT_EQ(b.At(3, 2).kind, BoardCell::Ground);
  EXPECT_TRUE(b.PlaceBuilding(1, 1, 1, 10, 1));
  EXPECT_FALSE(b.PlaceBuilding(2, 2, 2, 10, 1));  // beside another building
  // A pocket with no walkable side.
  LevelBoard pocket = Drawn({
      ".#.",
      "#.#",
      ".#.",
  });
  EXPECT_FALSE(pocket.PlaceBuilding(1, 1, 1, 10, 1));
  // The image counts too: on a mirrored board the corridor's image is
  // closed as well.
  LevelBoard mirrored = Drawn({".#..#.", "......", ".#..#."}, Symmetry::MirrorX);
  EXPECT_FALSE(mirrored.PlaceBuilding(4, 1, 1, 10, 1)) << Picture(mirrored);
  EXPECT_TRUE(mirrored.PlaceBuilding(0, 0, 1, 10, 1));
  EXPECT_EQ(mirrored.At(5, 0).kind, BoardCell::Building);
}

TEST(LevelBoardTest, ObstaclesGoDownWholeOrNotAtAll) {
  LevelBoard b = Drawn({
      ".....",
      ".....",
      ".....",
  });
  const std::string before = Picture(b);
  // A wall of rocks across the board would part the top from the bottom.
  EXPECT_FALSE(b.PlaceObstacles({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  EXPECT_EQ(Picture(b), before);
  EXPECT_TRUE(b.PlaceObstacles({{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(Picture(b), "00000\noooo0\n00000\n");
  // Nor may rocks shut a building in, even where the rest stays joined.
  LevelBoard home = Drawn({"...", "...", "..."});
  ASSERT_TRUE(home.PlaceBuilding(0, 0, 1, 10, 1));
  EXPECT_FALSE(home.PlaceObstacles({{1, 0}, {0, 1}}));
  EXPECT_TRUE(home.PlaceObstacles({{1, 0}}));
}

TEST(LevelBoardTest, ACampItsOwnImageSpreadsInPairsWithTheOddOneOnTheAxis) {
  LevelBoard b(7, 5, Symmetry::MirrorX, 1, 3);
  std::vector<CellXY> bottom;
  for (int y = 2; y < 5; ++y)
    for (int x = 0; x < 7; ++x) bottom.push_back({x, y});
  EXPECT_EQ(b.Spread(bottom, {3, 4}, 3, 1, 20, 15, 2), 3);
  EXPECT_EQ(b.At(3, 4).kind, BoardCell::Building);  // the home, at the anchor
  EXPECT_EQ(b.At(3, 4).count, 20);
  EXPECT_EQ(b.At(3, 4).level, 2);
  EXPECT_EQ(b.Count(1), 3);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(b.At(x, y).kind, b.At(6 - x, y).kind) << x << "," << y;
}

}  // namespace
