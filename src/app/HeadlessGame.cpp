#include "app/HeadlessGame.h"

#include <cstdio>
#include <iostream>

#include "ai/EnemyAI.h"
#include "app/PlayerBot.h"
#include "app/Trace.h"
#include "platform/Events.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/GameReset.h"
#include "flow/PlayerData.h"
#include "map/MapScripts.h"
#include "platform/AtomicFile.h"
#include "units/EnemySquar.h"
#include "units/OurSquar.h"
#include "units/Soldier.h"
#include "units/SquarCore.h"

HeadlessGame::HeadlessGame(const HeadlessOptions& options)
    : options_(options), driver_(options.dt) {
  Resources::KeepThroughClear(options.keepContent);
  ResetGame();
  Random::Seed(options.seed);
  if (!options.trace.empty()) traceOpen_ = Trace::Open(options.trace);
  if (!options.keepContent || !Resources::Has("Material/Our")) LoadHeadlessContent();
  refs_ = BuildGameScene(options.level);
  for (SceneObject* slot : {refs_.slot1, refs_.slot2})
    if (MapScripts* scripts = slot ? slot->getComponent<MapScripts>() : nullptr)
      scripts->walls = options.walls;
  if (options.autoplay) bot_ = std::make_unique<PlayerBot>(driver_, options.bot, options.seed);
}

HeadlessGame::~HeadlessGame() {
  if (traceOpen_) Trace::Close();
}

bool HeadlessGame::FinishTrace() {
  if (!traceOpen_) return options_.trace.empty();
  traceOpen_ = false;
  return Trace::Close();
}

bool HeadlessGame::Shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

EnemyAI* HeadlessGame::ShownAI() const {
  // BuildGameScene gives each slot its EnemyAI, the first slot's first.
  for (SceneObject* slot : {refs_.slot1, refs_.slot2}) {
    EnemyAI* ai = slot ? slot->getComponent<EnemyAI>() : nullptr;
    if (ai && !ai->removed() && slot->activeInHierarchy()) return ai;
  }
  return nullptr;
}

void HeadlessGame::Tap(const SceneObject* button) {
  Vec2 center, size;
  Ui::ScreenRect(*button, center, size);
  driver_.Tap(center);
  lastButton_ = time_;
  Events::Report("tap", {{"name", button->name()}});
}

void HeadlessGame::PressButtons() {
  if (bot_ && bot_->Busy()) return;
  // The bot's own business on the end screens (the skin screen visit) comes
  // before the next-level button.
  if (bot_ && bot_->OnScreens(time_, refs_)) {
    lastButton_ = time_;
    return;
  }
  // One press at a time, and only once the screen has settled (the end
  // screens pop in over 0.3 s).
  if (time_ - lastButton_ < 0.5) return;
  if (Shown(refs_.playBtn)) {
    Tap(refs_.playBtn);
  } else if (Shown(refs_.nextBtn)) {
    Tap(refs_.nextBtn);
  } else if (Shown(refs_.rePlayBtn)) {
    Tap(refs_.rePlayBtn);
  }
}

void HeadlessGame::NoteLevelEnd() {
  PlayerData& player = PlayerData::GetInstance();
  EnemyAI* ai = ShownAI();
  const bool endFound = ai && ai->endHandled;

  if (!fighting_ && player.isfighting && !endFound) {
    fighting_ = true;
    ended_ = false;
    level_ = player.getLevelInfo();
    fightStart_ = time_;
  }
  if (fighting_ && !ended_ && endFound) {
    // The end check found the end: a win when the player holds a building.
    // The level counts as finished once its end screen is up (the level
    // number has been raised by then).
    ai->RefeshCamp(1);
    pending_.level = level_;
    pending_.win = !ai->myCamp.empty();
    pending_.seconds = time_ - fightStart_;
    ended_ = true;
    reported_ = false;
  }
  if (ended_ && !reported_ && (Shown(refs_.nextBtn) || Shown(refs_.rePlayBtn))) {
    results_.push_back(pending_);
    reported_ = true;
  }
  // The next fight begins once the end screen has been left.
  if (ended_ && reported_ && !endFound) fighting_ = false;
}

namespace {

// The skin number a soldier wears: the number in the name of the skin copy
// under its "Model" child ("sold2(Clone)" is skin 2); 0 when it wears none.
int WornSkin(const SceneObject& soldier) {
  const SceneObject* model = soldier.findChild("Model");
  if (!model) return 0;
  for (const auto& child : model->children()) {
    if (!child) continue;
    const std::string& name = child->name();
    const size_t at = name.find("sold");
    if (at == std::string::npos) continue;
    int n = 0;
    for (size_t i = at + 4; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
      n = n * 10 + (name[i] - '0');
    if (n > 0) return n;
  }
  return 0;
}

}  // namespace

bool HeadlessGame::BoardChanged(const EnemyAI& ai) const {
  if (&ai != boardOf_ || ai.houseVector.size() != boardSize_) return true;
  // A replay rebuilds the same slot with as many buildings: the registry
  // then holds new objects.
  size_t k = 0;
  for (const ObjectRef& h : ai.houseVector) {
    if (!h) continue;
    if (k >= board_.size() || board_[k].building.get() != h.get()) return true;
    ++k;
  }
  return k != board_.size();
}

void HeadlessGame::ObserveSoldiers() {
  // The first soldier of the player's in each level, with the skin it wears.
  for (const Seen& seen : board_) {
    const SceneObject* b = seen.building.get();
    if (!b || b->tag() != "Our") continue;
    for (const auto& child : b->children()) {
      const Soldier* soldier = child ? child->getComponent<Soldier>() : nullptr;
      if (!soldier || soldier->camp != 1) continue;
      Events::Report("soldier",
                   {{"camp", child->tag()}, {"skin", WornSkin(*child)}, {"source", NodeIdOf(*b)}});
      soldierSeen_ = true;
      return;
    }
  }
}

int HeadlessGame::SoldiersOnBoard() const {
  int n = 0;
  for (const Seen& seen : board_) {
    const SceneObject* b = seen.building.get();
    if (!b) continue;
    for (const auto& child : b->children())
      if (child && !child->isDestroyed() && child->getComponent<Soldier>()) ++n;
  }
  return n;
}

void HeadlessGame::ObserveDoll() {
  // The boss doll's laser halts every soldier (isstop), clears the halted
  // ones (isdes) and lets go; the trace shows how many were on the map when
  // it halted them and how many are left when it is over.
  const GameData& game = GameData::GetInstance();
  if (game.isstop && !dollHalted_) {
    dollHalted_ = true;
    dollBefore_ = SoldiersOnBoard();
  }
  if (dollHalted_ && !game.isstop && !game.isdes) {
    dollHalted_ = false;
    Events::Report("doll_clear", {{"before", dollBefore_}, {"after", SoldiersOnBoard()}});
  }
}

void HeadlessGame::ObserveBoard() {
  EnemyAI* ai = ShownAI();
  if (!ai) return;
  ObserveDoll();
  if (BoardChanged(*ai)) {
    // A new level (or the same one built again): start following its buildings.
    board_.clear();
    for (const ObjectRef& h : ai->houseVector)
      if (h) board_.push_back({h, h->tag(), {}});
    boardOf_ = ai;
    boardSize_ = ai->houseVector.size();
    soldierSeen_ = false;
  }
  if (!soldierSeen_) ObserveSoldiers();
  for (Seen& seen : board_) {
    SceneObject* b = seen.building.get();
    if (!b) continue;
    if (b->tag() != seen.tag) {
      Events::Report("capture", {{"cell", NodeIdOf(*b)}, {"from", seen.tag}, {"to", b->tag()}});
      seen.tag = b->tag();
    }
    const std::vector<int>* path = nullptr;
    if (const OurSquar* o = b->getComponent<OurSquar>(); o && o->OutSoldier) path = &o->path;
    if (const EnemySquar* e = b->getComponent<EnemySquar>(); e && e->actionAI) path = &e->path;
    if (path && !path->empty() && *path != seen.path) {
      Events::Report("dispatch", {{"camp", b->tag()},
                                {"source", path->back()},
                                {"target", path->front()},
                                {"path", static_cast<int>(path->size())}});
    }
    // Assigned in place: the stored path keeps its storage from frame to frame.
    if (path)
      seen.path = *path;
    else
      seen.path.clear();
  }
}

void HeadlessGame::Frame() {
  PressButtons();
  if (bot_) bot_->BeforeFrame(time_);
  driver_.Frame();
  time_ += Time::deltaTime();
  ++frames_;
  if (Trace::Enabled()) ObserveBoard();
  NoteLevelEnd();
}

bool HeadlessGame::Done() const {
  if (NoLevels()) return true;
  if (options_.frames > 0 && frames_ >= options_.frames) return true;
  if (options_.seconds > 0 && time_ >= options_.seconds - 1e-6) return true;
  if (options_.levels > 0 && static_cast<int>(results_.size()) >= options_.levels) return true;
  const bool noLimit = options_.frames <= 0 && options_.seconds <= 0 && options_.levels <= 0;
  if (noLimit && options_.defaultSeconds > 0 && time_ >= options_.defaultSeconds) return true;
  return false;
}

void HeadlessGame::Run() {
  while (!Done()) Frame();
}

void HeadlessGame::Report(std::ostream& out) const {
  int wins = 0;
  char buf[96];
  for (const LevelResult& r : results_) {
    std::snprintf(buf, sizeof buf, "level %d: %s after %.1f s", r.level, r.win ? "win" : "lose",
                  r.seconds);
    out << buf << "\n";
    if (r.win) ++wins;
  }
  const int levels = static_cast<int>(results_.size());
  std::snprintf(buf, sizeof buf, "result: %d level%s, %d win, %d lose, %ld frames, %.1f s", levels,
                levels == 1 ? "" : "s", wins, levels - wins, frames_, time_);
  out << buf << "\n";
}

bool HeadlessGame::NoLevels() const { return frames_ > 0 && refs_.manage && refs_.manage->noLevels; }

int RunHeadlessGame(const HeadlessOptions& options, std::ostream& out) {
  // An output that cannot be made is a mistake on the command line: nothing runs.
  if (!options.trace.empty()) {
    if (std::string problem = AtomicFile::TargetProblem(options.trace); !problem.empty()) {
      std::cerr << "tintwar: --trace: " << problem << "\n";
      return 2;
    }
  }
  HeadlessGame game(options);
  if (!options.trace.empty() && !game.TraceOpen()) return 2;  // Trace::Open said why
  game.Run();
  game.Report(out);
  // A trace that could not be written in full is a failed run.
  if (!game.FinishTrace()) return 1;
  // The game start has said where it looked for levels.
  return game.NoLevels() ? 1 : 0;
}

int RunHeadlessGame(const HeadlessOptions& options) { return RunHeadlessGame(options, std::cout); }
