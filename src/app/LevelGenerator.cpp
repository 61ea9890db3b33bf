#include "app/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/LevelLayouts.h"
#include "map/LevelFile.h"
#include "map/LevelGraph.h"

namespace {

// Territory round the buildings: the ground within two steps of one
// (round) or on the eight cells beside it (plots) takes the camp of the
// nearest; ground as near two camps stays neutral.
void DyeRoundBuildings(LevelBoard& board, int style) {
  const int W = board.W(), H = board.H();
  const int reach = style == 2 ? 2 : 1;
  std::vector<int> camp(static_cast<size_t>(W * H), 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!board.IsGround(x, y)) continue;
      int best = 99, owner = 0;
      for (int by = std::max(0, y - reach); by <= std::min(H - 1, y + reach); ++by)
        for (int bx = std::max(0, x - reach); bx <= std::min(W - 1, x + reach); ++bx) {
          const BoardCell& c = board.At(bx, by);
          if (c.kind != BoardCell::Building || c.camp == 0) continue;
          const int dx = std::abs(bx - x), dy = std::abs(by - y);
          const int d = style == 2 ? dx + dy : std::max(dx, dy);
          if (d > reach) continue;
          if (d < best) {
            best = d;
            owner = c.camp;
          } else if (d == best && c.camp != owner) {
            owner = -1;
          }
        }
      camp[static_cast<size_t>(y * W + x)] = std::max(0, owner);
    }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (board.IsGround(x, y)) board.At(x, y).camp = camp[static_cast<size_t>(y * W + x)];
}

// Closes the holes the dyeing leaves in a territory: a neutral ground cell
// that one camp holds on three sides, or on two with walls, rocks or the
// edge on the others, takes that camp's dye, until no such cell is left.
// Each pass reads the board as the pass before left it, so a mirrored board
// stays mirrored. Only the look changes: every tile starts neutral for the
// soldiers.
void FillTerritoryHoles(LevelBoard& board) {
  const int W = board.W(), H = board.H();
  std::vector<CellXY> holes;
  std::vector<int> holder;
  do {
    holes.clear();
    holder.clear();
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (!board.IsGround(x, y) || board.At(x, y).camp != 0) continue;
        int camp = 0, same = 0, open = 0;
        bool two = false;
        for (auto [dx, dy] : {CellXY{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          if (!board.Inside(x + dx, y + dy)) continue;
          const BoardCell& n = board.At(x + dx, y + dy);
          if (n.kind == BoardCell::Wall || n.kind == BoardCell::Obstacle) continue;
          if (n.camp == 0) {
            ++open;
          } else if (camp == 0 || n.camp == camp) {
            camp = n.camp;
            ++same;
          } else {
            two = true;
          }
        }
        if (camp != 0 && !two && (same >= 3 || (same == 2 && open == 0))) {
          holes.push_back({x, y});
          holder.push_back(camp);
        }
      }
    for (size_t i = 0; i < holes.size(); ++i)
      board.At(holes[i].first, holes[i].second).camp = holder[i];
  } while (!holes.empty());
}

// The forts on the layout's spots in order, counting each with its image;
// whatever finds no spot goes to a free cell of nobody's region.
void PlaceForts(LevelBoard& board, const LevelPlan& p, const Arrangement& a) {
  auto place = [&](int x, int y) {
    if (!board.PlaceBuilding(x, y, 0, p.fortTroops, 1)) return 0;
    return board.Fixed(x, y) ? 1 : 2 - (board.symmetry() == Symmetry::None);
  };
  int placed = 0;
  for (auto [x, y] : a.forts) {
    if (placed >= p.forts) break;
    placed += place(x, y);
  }
  std::vector<char> taken(static_cast<size_t>(board.W() * board.H()), 0);
  for (int camp = 1; camp <= 4; ++camp)
    for (auto [x, y] : a.region[camp]) {
      taken[static_cast<size_t>(y * board.W() + x)] = 1;
      const CellXY i = board.Image(x, y);
      taken[static_cast<size_t>(i.second * board.W() + i.first)] = 1;
    }
  for (int tries = 0; placed < p.forts && tries < 400; ++tries) {
    const int x = board.rng().Below(board.W()), y = board.rng().Below(board.H());
    if (taken[static_cast<size_t>(y * board.W() + x)]) continue;
    placed += place(x, y);
  }
}

// Puts the plan's buildings where the layout says: the camps first, then
// the player, the motif between them, then the forts.
void PlaceAll(LevelBoard& board, const LevelPlan& p, const Arrangement& a) {
  // Territory in the layout's own shapes is dyed before the buildings
  // stand (the player's always).
  if (p.territory <= 1)
    for (int camp = 1; camp <= 4; ++camp)
      if (camp == 1 || p.territory == 1)
        for (auto [x, y] : a.dye[camp]) board.Dye(x, y, camp);
  const int home = p.otherTroops + p.otherTroops / 2;
  for (int camp = 2; camp < 2 + p.camps; ++camp)
    if (!a.region[camp].empty())
      board.Spread(a.region[camp], a.anchor[camp], p.campBuildings, camp, home, p.otherTroops,
                   camp == 4 ? 3 : 2);
  board.Spread(a.region[1], a.anchor[1], p.playerBuildings, 1, p.playerTroops + p.playerTroops / 3,
               p.playerTroops, 2);
  LayMotif(board, p, a);
  if (p.territory >= 2) DyeRoundBuildings(board, p.territory);
  if (p.forts > 0) PlaceForts(board, p, a);
  FillTerritoryHoles(board);
}

}  // namespace

const std::vector<Layout>& AllLayouts() {
  static const std::vector<Layout> all = {
      Layout::Open,    Layout::Corridors, Layout::Islands, Layout::Maze,  Layout::FortRing,
      Layout::Diagonal, Layout::Diamond,  Layout::Cross,   Layout::Ring,  Layout::Hourglass,
      Layout::Twin,    Layout::River,     Layout::Tee,     Layout::Ell,   Layout::Siege,
      Layout::Flank,   Layout::Band};
  return all;
}

const char* LayoutName(Layout layout) {
  switch (layout) {
    case Layout::Open: return "open";
    case Layout::Corridors: return "corridors";
    case Layout::Islands: return "islands";
    case Layout::Maze: return "maze";
    case Layout::FortRing: return "fortring";
    case Layout::Diagonal: return "diagonal";
    case Layout::Diamond: return "diamond";
    case Layout::Cross: return "cross";
    case Layout::Ring: return "ring";
    case Layout::Hourglass: return "hourglass";
    case Layout::Twin: return "twin";
    case Layout::River: return "river";
    case Layout::Tee: return "tee";
    case Layout::Ell: return "ell";
    case Layout::Siege: return "siege";
    case Layout::Flank: return "flank";
    case Layout::Band: return "band";
  }
  return "open";
}

std::optional<Layout> LayoutNamed(const std::string& name) {
  for (Layout l : AllLayouts())
    if (name == LayoutName(l)) return l;
  return std::nullopt;
}

const char* MotifName(Motif motif) {
  switch (motif) {
    case Motif::None: return "";
    case Motif::Pillars: return "pillars";
    case Motif::Rings: return "rings";
    case Motif::Chevrons: return "chevrons";
    case Motif::Scatter: return "scatter";
  }
  return "";
}

bool ParseTemplateName(const std::string& name, Layout& layout, Motif& motif) {
  const size_t plus = name.find('+');
  const std::optional<Layout> l = LayoutNamed(name.substr(0, plus));
  if (!l) return false;
  motif = Motif::None;
  if (plus != std::string::npos) {
    const std::string m = name.substr(plus + 1);
    bool found = false;
    for (Motif k : {Motif::Pillars, Motif::Rings, Motif::Chevrons, Motif::Scatter})
      if (m == MotifName(k)) motif = k, found = true;
    if (!found) return false;
  }
  layout = *l;
  return true;
}

std::string TemplateNames() {
  std::string out;
  for (Layout l : AllLayouts()) out += (out.empty() ? "" : ", ") + std::string(LayoutName(l));
  out += "; motifs after a plus: ";
  bool first = true;
  for (Motif k : {Motif::Pillars, Motif::Rings, Motif::Chevrons, Motif::Scatter}) {
    out += (first ? "" : ", ") + std::string(MotifName(k));
    first = false;
  }
  return out;
}

std::string GeneratedLevel::TemplateName() const {
  std::string name = LayoutName(plan.layout);
  if (plan.motif != Motif::None) name += std::string("+") + MotifName(plan.motif);
  return name;
}

std::string GeneratedLevel::Summary() const {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "level %d: %d x %d %s%s, %d camp%s, %d + %d x %d buildings, %d forts%s, growth share "
                "%.2f, seed %llu",
                plan.level, plan.width, plan.height,
                symmetry == Symmetry::None ? "" : "symmetric ", TemplateName().c_str(), plan.camps, plan.camps == 1 ? "" : "s",
                plan.playerBuildings, plan.camps, plan.campBuildings, plan.forts,
                plan.doll ? ", doll" : "", growthShare, static_cast<unsigned long long>(seed));
  return buf;
}

GeneratedLevel GenerateLevel(const LevelPlan& wanted, uint64_t seed) {
  LevelPlan plan = wanted;
  plan.width = std::clamp(plan.width, 7, 12);
  plan.height = std::clamp(plan.height, 9, 20);
  plan.camps = std::clamp(plan.camps, 1, 3);
  plan.campBuildings = std::clamp(plan.campBuildings, 2, 4);
  plan.playerBuildings = std::clamp(plan.playerBuildings, 1, 5);
  if (plan.layout == Layout::Diagonal) plan.mirror = false;
  // A mirrored board needs room for the two facing camps' homes, and
  // without a cell that is its own image the player's buildings come in
  // pairs.
  const Symmetry symmetry = SymmetryOf(plan);
  if (symmetry == Symmetry::MirrorX && plan.camps >= 2 && plan.width < 8) plan.width = 8;
  const bool pairs = (symmetry == Symmetry::MirrorX && plan.width % 2 == 0) ||
                     (symmetry == Symmetry::MirrorY && plan.height % 2 == 0) ||
                     (symmetry == Symmetry::Turn && (plan.width % 2 == 0 || plan.height % 2 == 0));
  if (pairs && plan.playerBuildings % 2 == 1) ++plan.playerBuildings;
  // A single camp is its own image: its buildings come in pairs too, and
  // the player then needs more than half as many.
  if (pairs && plan.camps == 1 && plan.campBuildings % 2 == 1) {
    ++plan.campBuildings;
    while (plan.campBuildings >= 2 * plan.playerBuildings) plan.playerBuildings += 2;
  }

  for (int attempt = 0;; ++attempt) {
    LevelPlan p = plan;
    // A layout that will not join up after many seeds gives way to a plain
    // open board, and at last to one without forts, which always joins.
    if (attempt >= 40) p.layout = Layout::Open, p.motif = Motif::None;
    if (attempt >= 100) p.forts = 0;
    const uint64_t s = seed + static_cast<uint64_t>(attempt) * 7919;
    // The level number is mixed in: two levels whose plans come out alike
    // still get boards of their own from the same seed.
    LevelBoard board(p.width, p.height, SymmetryOf(p), p.camps,
                     s ^ (static_cast<uint64_t>(p.level) * 0xD6E8FEB86659FD93ull));
    const Arrangement arrangement = LayOut(board, p);
    PlaceAll(board, p, arrangement);
    if (!board.Connect()) continue;
    GeneratedLevel g;
    g.plan = p;
    g.symmetry = board.symmetry();
    g.plan.playerBuildings = board.Count(1);
    g.plan.forts = board.Count(0);
    int opponents = 0;
    for (int c = 2; c <= 4; ++c) opponents += board.Count(c);
    // Every camp holds two buildings or more, and the camps together fewer
    // than twice the player's: no tuning saves a board that breaks either.
    bool fair = opponents < 2 * g.plan.playerBuildings || attempt >= 150;
    for (int c = 2; c < 2 + p.camps; ++c) fair = fair && (board.Count(c) >= 2 || attempt >= 150);
    if (!fair) continue;
    const float rise[3] = {p.playerRise, p.fortRise, p.otherRise};
    const int limit[3] = {p.playerLimit, p.fortLimit, p.otherLimit};
    g.text = board.Text(p.level, g.TemplateName(), rise, limit);
    const LevelParse parse = LevelFile::Parse(g.text);
    if (!parse.ok) continue;
    const LevelGraph graph = LevelGraph::Of(parse);
    if (!graph.AllJoined() || !graph.NeverEnds().empty()) continue;
    g.seed = s;
    g.growthShare = g.plan.playerBuildings > 0
                        ? opponents * (p.otherRise + 1.0) / (g.plan.playerBuildings * (p.playerRise + 1.0))
                        : 0;
    return g;
  }
}
