// Which buildings soldiers can walk between, and the levels that can never
// end because of it.

#include "map/LevelGraph.h"

#include <gtest/gtest.h>

#include <random>

#include "flow/GameReset.h"
#include "map/AStar.h"
#include "map/NodeManager.h"
#include "support/LevelFixture.h"

namespace {

// Parses small boards given as rows of cells, builds their LevelGraph, and checks which buildings
// share a group, which have a path to another, and what NeverEnds answers. The table tests go
// through this helper, which reports a refused parse with EXPECT because ASSERT needs a void
// function. The last test sets up its random boards a second time as obstacles in NodeManager,
// lets AStar search between the buildings, and compares the two results.
LevelGraph Graph(const std::vector<std::string>& rows) {
  const LevelParse parse = LevelFile::Parse(LevelFixture::Level(rows, 0, 0, 0, 30, 20, 30));
  EXPECT_TRUE(parse.ok) << parse.error.message;
  return LevelGraph::Of(parse);
}

TEST(LevelGraphTest, PathsRunOverWalkableCellsAndNeverThroughBuildings) {
  struct Case {
    std::vector<std::string> rows;
    int groups;
    const char* what;
  };
  const Case cases[] = {
      {{"2:5,0,1:00,9:00,3:5"}, 1, "empty cells, tiles and a 00 obstacle are walkable"},
      {{"2:5,9:1,3:5"}, 2, "a counted obstacle blocks"},
      {{"2:5,0:0,3:5"}, 2, "a wall cell blocks"},
      {{"2:5,1:4,3:5"}, 1, "touching buildings are joined"},
      {{"2:5,0,0:0,0,3:5", "0,0,0:0,0,0", "3:5,0,0:0,0,2:5"}, 2, "two rooms"},
      {{"2:5,0,0:0,0,3:5", "0,0,0:0,0,0", "3:5,0,0:0,0,2:5", "0,0,0,0,0"}, 1, "a way round below"},
      // Soldiers walk round a building, not through it; but the middle 3:5,
      // once taken, sends on to the 4:5, so all three share a group.
      {{"2:5,0:0,0:0", "0,3:5,0", "0:0,0:0,4:5"}, 1, "a building is an end, never a way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Graph(c.rows).groups, c.groups);
  }
  const LevelGraph g = Graph({"2:5,0:0,0:0,0:0", "0:0,0:0,0:0,3:5"});
  ASSERT_EQ(g.buildings.size(), 2u);
  // Node ids are column * 100 + row: the 3:5 in column 3 of row 1 is 301, and its kind 3 gives
  // camp 2.
  EXPECT_EQ(g.buildings[1].node(), 301);
  EXPECT_EQ(g.buildings[1].camp, 2);
  EXPECT_EQ(g.buildings[1].count, 5);
  EXPECT_FALSE(g.joined[0]);
}

TEST(LevelGraphTest, LevelsThatCanNeverEndSayWhy) {
  struct Case {
    std::vector<std::string> rows;
    const char* reason;  // empty: the level can end
  };
  const Case cases[] = {
      {{"2:5,0,3:5"}, ""},
      {{"2:5,0,1:5"}, "cannot be lost"},  // forts never send
      {{"3:5,0,1:5"}, "no building of the player's"},
      {{"2:5,0,2:5", "1:00,1:00,1:00"}, "nothing to capture"},
      {{"2:5,0,3:5", "0:0,0:0,0:0", "0:0,4:5,0:0"}, "no path reaches the building at column 1, row 2"},
      {{"2:5,0,1:3", "0:0,0:0,0:0", "3:5,0,4:5"}, "so the level cannot be won"},
      {{"2:5,0,3:5", "0:0,0:0,0:0", "2:5,0,1:3"}, "can reach the player's building at column 0, row 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows[0]);
    const std::string why = Graph(c.rows).NeverEnds();
    // Every string contains the empty one, so find would accept any answer here; a level that can
    // end needs an exact comparison.
    if (std::string(c.reason).empty())
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

// The groups and the lone buildings agree with the game's own path finder
// on many random boards.
TEST(LevelGraphTest, GroupsAgreeWithThePathFinder) {
  // Listing 0 and 0:0 twice makes each turn up in about two cells out of ten. The fixed seed below
  // repeats the same boards on every run, so a failure can be reproduced.
  const char* kinds[] = {"0", "0", "1:00", "0:0", "0:0", "9:1", "9:00", "2:5", "3:5", "1:4"};
  std::mt19937 rng(11);
  for (int board = 0; board < 200; ++board) {
    const int w = 3 + static_cast<int>(rng() % 5), h = 3 + static_cast<int>(rng() % 5);
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) row += std::string(x ? "," : "") + kinds[rng() % 10];
      rows.push_back(row);
    }
    const LevelParse parse = LevelFile::Parse(LevelFixture::Level(rows));
    ASSERT_TRUE(parse.ok);
    const LevelGraph g = LevelGraph::Of(parse);
    ResetGame();
    NodeManager& nodes = NodeManager::GetInstance();
    // SetMap makes a grid one smaller than its arguments, so this gives exactly w by h cells.
    nodes.SetMap(w + 1, h + 1);
    for (int y = 0; y < h; ++y) {
      const std::vector<std::string> cells = LevelFile::Split(rows[static_cast<size_t>(y)]);
      for (int x = 0; x < w; ++x)
        if (LevelFile::ParseCell(cells[static_cast<size_t>(x)]).blocks()) nodes.SetObstacle(x, y);
    }
    // Groups are what direct paths join, one after the other: a building
    // taken over a path sends on from there.
    const size_t n = g.buildings.size();
    std::vector<size_t> root(n);
    for (size_t i = 0; i < n; ++i) root[i] = i;
    // Follows the links up to an entry that points to itself, which stands for the whole group.
    auto find = [&](size_t i) {
      while (root[i] != i) i = root[i];
      return i;
    };
    for (size_t a = 0; a < n; ++a) {
      bool any = false;
      for (size_t b = 0; b < n; ++b) {
        if (a == b) continue;
        if (AStar::GetInstance().FindPath(g.buildings[a].node(), g.buildings[b].node()).empty())
          continue;
        any = true;
        // Linking the roots rather than a and b themselves merges whole groups: with paths 0 to 1
        // and 1 to 2, all three end at one root even if 0 has no direct path to 2.
        root[find(a)] = find(b);
      }
      ASSERT_EQ(any, g.joined[a]) << "board " << board << " building " << a << "\n"
                                  << LevelFixture::Level(rows);
    }
    // Roots are building indexes and need not equal the graph's group numbers, so each pair is
    // asked whether both sides put it together or both keep it apart.
    for (size_t a = 0; a < n; ++a)
      for (size_t b = 0; b < n; ++b)
        ASSERT_EQ(find(a) == find(b), g.group[a] == g.group[b])
            << "board " << board << " " << g.buildings[a].node() << "-" << g.buildings[b].node()
            << "\n"
            << LevelFixture::Level(rows);
  }
}

}  // namespace
