/*
 * Finds which buildings of a level can reach one another and judges from that whether the level
 * can end. Of turns the parsed rows into a grid of cell codes, then floods it from the buildings
 * to number the connected groups and to mark buildings that have a neighbour in reach. NeverEnds
 * only reads these results, so it depends on Of having filled group and joined for each building.
 */
#include "map/LevelGraph.h"

#include <deque>

namespace {

std::string Where(const LevelBuilding& b) {
  return "column " + std::to_string(b.x) + ", row " + std::to_string(b.y) + " (cell " +
         std::to_string(b.node()) + ")";
}

}  // namespace

LevelGraph LevelGraph::Of(const LevelParse& parse) {
  LevelGraph g;
  const int w = parse.width, h = parse.rows;
  // A refused parse or a map without cells gives a graph with no buildings, which NeverEnds
  // reports as lacking a player's building.
  if (!parse.ok || w <= 0 || h <= 0) return g;
  // -2 walkable, -1 blocked, k >= 0 the building with index k.
  std::vector<int> cell(static_cast<size_t>(w) * h, -2);
  auto at = [&](int x, int y) -> int& { return cell[static_cast<size_t>(y) * w + x]; };
  for (int y = 0; y < h; ++y) {
    const std::vector<std::string> fields = LevelFile::Split(parse.lines[3 + y]);
    for (int x = 0; x + 1 < static_cast<int>(fields.size()) && x < w; ++x) {
      const LevelCell c = LevelFile::ParseCell(fields[x + 1]);
      if (c.isBuilding()) {
        LevelBuilding b;
        b.x = x;
        b.y = y;
        const int code = c.typeCode[0] - '0';
        // Code 1, a fort, becomes camp 0, code 2, the player, camp 1, and codes 3 to 5 camps 2 to
        // 4.
        b.camp = code == 1 ? 0 : code - 1;
        b.count = c.count;
        at(x, y) = static_cast<int>(g.buildings.size());
        g.buildings.push_back(b);
      } else if (c.blocks()) {
        at(x, y) = -1;
      }
    }
  }

  const size_t n = g.buildings.size();
  g.group.assign(n, -1);
  g.joined.assign(n, false);
  // Steps go along rows and columns only, so cells that touch just at a corner are not connected.
  static const int kStep[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (size_t start = 0; start < n; ++start) {
    if (g.group[start] >= 0) continue;
    const int id = g.groups++;
    g.group[start] = id;
    // Breadth first over walkable cells from every building of the group;
    // a building touched from a walkable cell or a building joins it.
    std::deque<size_t> buildingsToExpand = {start};
    // Shared by all buildings of the group, so ground flooded from one of them is not walked again
    // from the next.
    std::vector<bool> seen(cell.size(), false);
    while (!buildingsToExpand.empty()) {
      const LevelBuilding& from = g.buildings[buildingsToExpand.front()];
      buildingsToExpand.pop_front();
      std::deque<std::pair<int, int>> open = {{from.x, from.y}};
      while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop_front();
        for (const auto& s : kStep) {
          const int nx = x + s[0], ny = y + s[1];
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const size_t k = static_cast<size_t>(ny) * w + nx;
          const int v = cell[k];
          // The flood does not run through a building; the building is queued and later floods
          // from its own cell. With A, B and C in a corridor, A finds B and B finds C, so all
          // three share a group.
          if (v >= 0) {
            const size_t other = static_cast<size_t>(v);
            const size_t self = static_cast<size_t>(at(from.x, from.y));
            // The flood can come back to the building it started from, which must not count as a
            // neighbour, or a lone building would look joined.
            if (other != self) g.joined[other] = g.joined[self] = true;
            if (g.group[other] < 0) {
              g.group[other] = id;
              buildingsToExpand.push_back(other);
            }
            continue;
          }
          if (v == -1 || seen[k]) continue;
          seen[k] = true;
          open.push_back({nx, ny});
        }
      }
    }
  }
  return g;
}

std::string LevelGraph::NeverEnds() const {
  bool player = false, foreign = false;
  for (const LevelBuilding& b : buildings) {
    player = player || b.camp == 1;
    foreign = foreign || b.camp != 1;
  }
  if (!player) return "no building of the player's (code 2)";
  if (!foreign) return "nothing to capture: every building is the player's";
  // Applies to forts too, and comes before the group checks so that an isolated building gets the
  // plainer message.
  for (size_t i = 0; i < buildings.size(); ++i)
    if (!joined[i]) return "no path reaches the building at " + Where(buildings[i]);

  std::vector<bool> hasPlayer(static_cast<size_t>(groups), false);
  std::vector<bool> hasComputer(static_cast<size_t>(groups), false);
  for (size_t i = 0; i < buildings.size(); ++i) {
    // Forts, camp 0, set neither flag, so a group made only of forts triggers neither check below.
    if (buildings[i].camp == 1) hasPlayer[static_cast<size_t>(group[i])] = true;
    if (buildings[i].camp >= 2) hasComputer[static_cast<size_t>(group[i])] = true;
  }
  for (size_t i = 0; i < buildings.size(); ++i) {
    const size_t k = static_cast<size_t>(group[i]);
    if (buildings[i].camp >= 2 && !hasPlayer[k])
      return "no path from the player's buildings reaches the building at " +
             Where(buildings[i]) + ", so the level cannot be won";
  }
  for (size_t i = 0; i < buildings.size(); ++i) {
    const size_t k = static_cast<size_t>(group[i]);
    if (buildings[i].camp == 1 && !hasComputer[k])
      return "no computer building can reach the player's building at " + Where(buildings[i]) +
             ", so the level cannot be lost";
  }
  // An empty text means that no obstacle to an ending was found.
  return {};
}
