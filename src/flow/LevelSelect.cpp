/*
 * Builds the tile screen once and refills the same tiles for every page. AddLevelSelect lays out
 * the hidden objects and hands them to the component; Open then counts the levels, reads the
 * highest one reached and calls ShowPage, which paints the tiles and decides which are open. A tap
 * comes back as a tile index, and its level is worked out from the page on show at that moment.
 * Open has to run before pages are turned: levelCount starts at 0, and with that every tile stays
 * hidden.
 */
#include "flow/LevelSelect.h"

#include <algorithm>

#include "flow/Campaign.h"
#include "flow/GameManage.h"
#include "flow/LevelStars.h"
#include "flow/PlayerData.h"
#include "flow/TopAnchor.h"
#include "flow/UiParts.h"

namespace {

// Four columns span 3 * 122 + 104 = 470 of the 540 layout pixels, with gaps of 18 between the
// tiles.
constexpr float kTileSize = 104;
constexpr float kTilePitch = 122;
constexpr float kGridTop = 250;  // centre of the first row, layout pixels from the middle
constexpr const char* kTilePicture = "Texture/UI/tile";
constexpr const char* kLockPicture = "Texture/UI/lock";

const Color kOpenTile{1, 1, 1, 1};
const Color kLockedTile{0.42f, 0.46f, 0.56f, 1};
const Color kCurrentTile{1.0f, 0.86f, 0.45f, 1};

}  // namespace

int LevelSelect::CampaignLevels() {
  const int last = Campaign::GetInstance().LastLevel();
  if (last > 0) return last;
  // No campaign file: the level files found from 1 on.
  constexpr int kMostLevels = 999;
  // Counting stops at the first gap: with files 1, 2 and 4 the result is 2.
  int n = 0;
  while (n < kMostLevels && GameManage::LevelPlayable(n + 1)) ++n;
  return std::max(n, 1);
}

// Rounds up, so 41 levels give (41 + 19) / 20 = 3 pages; with no levels there is still one page.
int LevelSelect::PageCount() const { return std::max(1, (levelCount + kPerPage - 1) / kPerPage); }

// Tile 3 of page 1 holds level 1 * 20 + 3 + 1 = 24. Tiles past the last level give 0, which
// ShowPage takes as the sign to hide them.
int LevelSelect::TileLevel(int tile) const {
  const int level = page * kPerPage + tile + 1;
  return tile >= 0 && tile < kPerPage && level <= levelCount ? level : 0;
}

bool LevelSelect::TileOpen(int tile) const {
  return tile >= 0 && tile < static_cast<int>(open_.size()) && open_[tile];
}

void LevelSelect::Open() {
  PlayerData& player = PlayerData::GetInstance();
  levelCount = CampaignLevels();
  reached = player.getLevelReached();
  object()->setActive(true);
  // Level 20 lands on page 0 and level 21 on page 1. A stored level below 1 counts as 1, and one
  // beyond the campaign ends on the last page through the clamp in ShowPage.
  ShowPage((std::max(player.getLevelInfo(), 1) - 1) / kPerPage);
}

void LevelSelect::ShowPage(int p) {
  page = std::clamp(p, 0, PageCount() - 1);
  const int playing = PlayerData::GetInstance().getLevelInfo();
  // Cleared first, because hidden tiles are skipped below and would otherwise keep the open state
  // of the page before.
  open_.assign(kPerPage, false);
  for (int i = 0; i < kPerPage && i < static_cast<int>(tiles.size()); ++i) {
    SceneObject* tile = tiles[i].get();
    if (!tile) continue;
    const int level = TileLevel(i);
    tile->setActive(level > 0);
    if (level == 0) continue;
    const bool open = level <= reached && GameManage::LevelPlayable(level);
    open_[i] = open;
    // Locked comes before current: the level being played still looks locked when its file can't
    // be played.
    tile->ui()->color = !open ? kLockedTile : level == playing ? kCurrentTile : kOpenTile;
    if (SceneObject* number = tile->findChild("Number")) {
      number->label()->text = std::to_string(level);
      number->label()->color = open ? Color{0.16f, 0.19f, 0.28f, 1} : Color{0.8f, 0.83f, 0.9f, 1};
      // A locked tile shows its number small above the lock.
      number->setLocalPosition(Vec3(0, open ? 12.0f : 26.0f, 0));
      number->setLocalScale(open ? Vec3(1, 1, 1) : Vec3(0.6f, 0.6f, 1));
    }
    if (SceneObject* lock = tile->findChild("Lock")) lock->setActive(!open);
    const int best = open ? LevelStars::Best(level) : 0;
    for (int s = 0; s < 3; ++s)
      if (SceneObject* star = tile->findChild("Star" + std::to_string(s + 1))) {
        star->setActive(open);
        star->ui()->picture = s < best ? "Texture/UI/star" : "Texture/UI/staroff";
      }
  }
  if (pageLabel && pageLabel->label())
    pageLabel->label()->text = std::to_string(page + 1) + " / " + std::to_string(PageCount());
  UiParts::Show(prevBtn, page > 0);
  UiParts::Show(nextBtn, page + 1 < PageCount());
}

SceneObject* AddLevelSelect(SceneObject* canvas, std::function<void(int)> onPick,
                            std::function<void()> onClose) {
  using namespace UiParts;
  if (!canvas) return nullptr;
  SceneObject* root = Backdrop("LevelSelect", canvas, Color{0.1f, 0.12f, 0.19f, 1.0f});
  LevelSelect* screen = root->addComponent<LevelSelect>();
  screen->onPick = std::move(onPick);
  ObjectRef rootRef(root);

  SceneObject* title = Label("LevelsTitle", root, Vec2{0, 420}, "Levels", 44);
  title->addComponent<TopAnchor>();
  SceneObject* close = IconButton("LevelsClose", root, Vec2{215, 424}, 64, "Texture/UI/close",
                                  std::move(onClose));
  close->addComponent<TopAnchor>();

  for (int i = 0; i < LevelSelect::kPerPage; ++i) {
    const int col = i % LevelSelect::kColumns, row = i / LevelSelect::kColumns;
    // Columns are centred on the middle: column 0 sits at -1.5 * 122 = -183, column 3 at +183.
    // Rows go down from 250 to -238.
    const Vec2 at{(col - (LevelSelect::kColumns - 1) * 0.5f) * kTilePitch,
                  kGridTop - row * kTilePitch};
    SceneObject* tile = Element("Tile" + std::to_string(i + 1), root, at,
                                Vec2{kTileSize, kTileSize}, kTilePicture);
    tile->ui()->catchesPointer = true;
    // Captures the tile's index, not a level, since the same tile stands for another level on each
    // page.
    tile->ui()->onClick = [rootRef, i] {
      LevelSelect* s = rootRef ? rootRef->getComponent<LevelSelect>() : nullptr;
      if (s && s->TileOpen(i) && s->onPick) s->onPick(s->TileLevel(i));
    };
    Label("Number", tile, Vec2{0, 12}, "", 40, {0.16f, 0.19f, 0.28f, 1})->ui()->size = {96, 50};
    Element("Lock", tile, Vec2{0, -14}, Vec2{44, 44}, kLockPicture);
    for (int s = 0; s < 3; ++s)
      Element("Star" + std::to_string(s + 1), tile, Vec2{(s - 1) * 27.0f, s == 1 ? -26.0f : -22.0f},
              Vec2{26, 26}, "Texture/UI/staroff");
    screen->tiles.emplace_back(tile);
  }

  // 250 - 5 * 122 + 10 = -350, below the last row.
  const float arrowsY = kGridTop - LevelSelect::kRows * kTilePitch + 10;
  auto turn = [rootRef](int by) {
    return [rootRef, by] {
      if (LevelSelect* s = rootRef ? rootRef->getComponent<LevelSelect>() : nullptr)
        s->ShowPage(s->page + by);
    };
  };
  screen->prevBtn = Button("LevelsPrev", root, Vec2{-170, arrowsY}, Vec2{110, 72}, "<", turn(-1));
  screen->nextBtn = Button("LevelsNext", root, Vec2{170, arrowsY}, Vec2{110, 72}, ">", turn(+1));
  screen->pageLabel = Label("LevelsPage", root, Vec2{0, arrowsY}, "1 / 1", 30);
  screen->pageLabel->ui()->size = {140, 44};
  root->setActive(false);
  return root;
}
