/*
 * Keeps the level as grids indexed [x][y] (column, row) and answers which cells can be walked to
 * and which tile a shell should aim at. SetMap sizes and clears the grids, so it has to run before
 * SetObstacle, SetMapPoint and Setbuildtype fill them in. Cells are passed around as one int, x *
 * 100 + y: column 3, row 7 is 307.
 */
#include "map/NodeManager.h"

#include <algorithm>

#include "platform/Random.h"

namespace {
std::unique_ptr<NodeManager>& Slot() {
  static std::unique_ptr<NodeManager> instance;
  return instance;
}
}  // namespace

NodeManager& NodeManager::GetInstance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<NodeManager>();
  return *slot;
}

void NodeManager::ResetInstance() { Slot() = std::make_unique<NodeManager>(); }

// Takes one more than the cell count each way: SetMap(9, 12) makes 8 columns by 11 rows. Ids stay
// unique only up to 100 rows.
void NodeManager::SetMap(int x, int y) {
  maxX = std::max(0, x - 1);
  maxY = std::max(0, y - 1);
  isshell = Grid<bool>(maxX, maxY, false);
  mappoint = Grid<ObjectRef>(maxX, maxY);
  obstacle = Grid<bool>(maxX, maxY, false);
  // Until map construction hands over its own codes, every cell reads as a wall.
  buildtype = Grid<int>(maxX, maxY, 1);
  nodes = Grid<int>(maxX, maxY, 0);
  for (int i = 0; i < maxX; ++i)
    for (int j = 0; j < maxY; ++j) nodes[i][j] = i * 100 + j;
}

void NodeManager::SetObstacle(int x, int y) {
  if (obstacle.contains(x, y)) obstacle[x][y] = true;
}

void NodeManager::SetMapPoint(const Grid<ObjectRef>& points) { mappoint = points; }

void NodeManager::Setbuildtype(const Grid<int>& types) { buildtype = types; }

// Null for an empty or off-grid cell, and for the -1 ShellPoint returns when it finds no target.
SceneObject* NodeManager::GetMapPoint(int id) const {
  if (id < 0) return nullptr;
  const int x = GetX(id), y = GetY(id);
  if (!mappoint.contains(x, y)) return nullptr;
  return mappoint[x][y].get();
}

void NodeManager::SetIsShell(int x, int y, bool on_off) {
  if (isshell.contains(x, y)) isshell[x][y] = on_off;
}

int NodeManager::GetMaxX() const { return obstacle.GetLength(0); }

int NodeManager::GetMaxY() const { return obstacle.GetLength(1); }

std::vector<int>& NodeManager::AssignNeighbours(int x, int y, std::vector<int>& list) const {
  // Off-grid cells fail contains, so border cells just get fewer neighbours.
  if (obstacle.contains(x, y) && !obstacle[x][y]) list.push_back(nodes[x][y]);
  return list;
}

std::vector<int> NodeManager::GetNeighbours(int x, int y) const {
  std::vector<int> list;
  AssignNeighbours(x - 1, y, list);
  AssignNeighbours(x + 1, y, list);
  AssignNeighbours(x, y - 1, list);
  AssignNeighbours(x, y + 1, list);
  return list;
}

// Picks at random within maxS cells of start, along both axes. The chosen tile stays marked until
// SetIsShell clears it or SetMap rebuilds the grid.
int NodeManager::ShellPoint(int start, const std::string& tag) {
  const int X = GetX(start), Y = GetY(start);
  std::vector<int>& preferred = preferred_;
  std::vector<int>& fallback = fallback_;
  preferred.clear();
  fallback.clear();
  const Tag own(tag);  // compared with every tile in reach, as kept texts
  for (int i = X - maxS; i <= X + maxS; ++i) {
    for (int j = Y - maxS; j <= Y + maxS; ++j) {
      if (i < 0 || j < 0 || i >= GetMaxX() || j >= GetMaxY()) continue;
      // SetMapPoint replaces this grid whole, so its size can differ from the obstacle grid
      // checked above.
      if (!mappoint.contains(i, j)) continue;
      SceneObject* object = mappoint[i][j].get();
      if (!object || object->name().find("Ground") == std::string::npos) continue;
      fallback.push_back(i * 100 + j);
      if (!(object->tag() == own) && !isshell[i][j]) preferred.push_back(i * 100 + j);
    }
  }
  // Aim first at tiles of other camps that no shell is flying to yet; with
  // none in reach, at any tile in reach.
  const std::vector<int>& pick = !preferred.empty() ? preferred : fallback;
  if (pick.empty()) return -1;
  const int n = static_cast<int>(pick.size());
  int index = static_cast<int>(Random::Value() * n);
  // A random value of exactly 1 would give index n, one past the end: 4 for 4 tiles.
  index = std::clamp(index, 0, n - 1);
  const int chosen = pick[index];
  SetIsShell(GetX(chosen), GetY(chosen), true);
  return chosen;
}
