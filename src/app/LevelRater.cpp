/*
 * Measures how hard levels are by playing each one with several bots, and optionally an idle
 * player, over a range of seeds. Every combination of level, player and seed is one numbered task
 * for the worker pool; its outcome travels back as a short string and is found again by the same
 * number. The outcomes are then grouped by player and turned into figures, which the command
 * prints as rows and can also write as JSON. Level texts are first copied into scratch data
 * folders, which must exist until the pool has finished.
 */
#include "app/LevelRater.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "app/HeadlessGame.h"
#include "app/LevelFiles.h"
#include "app/WorkerPool.h"
#include "flow/Campaign.h"
#include "map/LevelFile.h"
#include "platform/DataFiles.h"
#include "platform/Log.h"
#include "platform/Store.h"

namespace fs = std::filesystem;

// The log, the store and the data folder are set through static calls rather than passed to the
// game, so they are reset before it is constructed; otherwise a run could start from what the
// previous one in the same process left behind.
RunOutcome PlayRatingRun(const std::string& folder, int level, const BotStrength* bot,
                         uint64_t seed, double limitSeconds) {
  Log::SetConsole(false);
  Log::ClearCaptured();
  Store::CloseInMemory();
  DataFiles::SetFolder(folder);
  HeadlessOptions o;
  o.level = level;
  o.autoplay = bot != nullptr;
  if (bot) o.bot = *bot;
  o.seed = seed;
  o.defaultSeconds = 0;
  HeadlessGame game(o);
  // The start screen and the opening view come before the fight; a game that
  // never reaches its fight (a level that cannot be built) is cut off too.
  const double wallLimit = limitSeconds + 60;
  RunOutcome outcome;
  // Preset to the limit, so that either cut-off below can return the outcome as it stands; only a
  // finished fight overwrites it. With a limit of 600 s, the total time is cut at 660 s.
  outcome.end = RunEnd::Limit;
  outcome.seconds = limitSeconds;
  while (game.results().empty()) {
    if (game.fightTime() >= limitSeconds || game.time() >= wallLimit) {
      Log::ClearCaptured();
      return outcome;
    }
    game.Frame();
  }
  const LevelResult& r = game.results().front();
  outcome.end = r.win ? RunEnd::Win : RunEnd::Lose;
  outcome.seconds = r.seconds;
  Log::ClearCaptured();
  return outcome;
}

namespace {

// A data folder of its own for each rated level: maps/map<N>.csv and a
// campaign file that says whether the doll stands on it.
class ScratchFolders {
 public:
  explicit ScratchFolders(const std::vector<RatedLevel>& levels) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    // The process id keeps apart programs rating at the same time, and the counter keeps apart
    // several sets made within one process.
    static int made = 0;
    root_ = (ec ? fs::path(".") : base) /
            ("tintwar-rate-" + std::to_string(static_cast<long>(::getpid())) + "-" +
             std::to_string(made++));
    // Folders are named by position in the list, not by level number, so two files that are both
    // numbered 12 do not overwrite each other. Each stream is a temporary that closes at the end
    // of its statement, so the files are complete before a run reads them.
    for (size_t i = 0; i < levels.size(); ++i) {
      const fs::path folder = root_ / std::to_string(i);
      fs::create_directories(folder / "maps", ec);
      std::ofstream(folder / "maps" / ("map" + std::to_string(levels[i].number) + ".csv"),
                    std::ios::binary)
          << levels[i].text;
      std::ofstream(folder / "campaign.csv")
          << "level,doll\n" << levels[i].number << "," << (levels[i].doll ? 1 : 0) << "\n";
      folders_.push_back(folder.string());
    }
  }
  // Uses the overload that reports through an error code, since a destructor must not throw; a
  // folder that cannot be removed is left behind.
  ~ScratchFolders() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& operator[](size_t i) const { return folders_[i]; }

 private:
  fs::path root_;
  std::vector<std::string> folders_;
};

// Packs an outcome into one line for the trip back from the worker: a win after 93.25 s becomes "W
// 93.250000", and a run that hit the limit starts with T.
std::string Encode(const RunOutcome& r) {
  const char code = r.end == RunEnd::Win ? 'W' : r.end == RunEnd::Lose ? 'L' : 'T';
  char buf[48];
  std::snprintf(buf, sizeof buf, "%c %.6f", code, r.seconds);
  return buf;
}

// Reverses Encode. The number starts at index 2, after the letter and the space, so the shortest
// usable text has three characters. A missing or shorter result yields a default outcome, and a
// letter other than W or L counts as the limit.
RunOutcome Decode(const std::optional<std::string>& text) {
  RunOutcome r;
  if (!text || text->size() < 3) return r;
  const char code = (*text)[0];
  r.end = code == 'W' ? RunEnd::Win : code == 'L' ? RunEnd::Lose : RunEnd::Limit;
  r.seconds = std::strtod(text->c_str() + 2, nullptr);
  return r;
}

// The progress line: runs and levels finished, and the time so far.
class ProgressLine {
 public:
  ProgressLine(const RaterOptions& o, size_t runs, size_t levels)
      : out_(o.progress), inPlace_(o.progressInPlace), runs_(runs), levels_(levels),
        start_(std::chrono::steady_clock::now()) {}
  void Update(size_t done, size_t levelsDone) {
    if (!out_) return;
    const double now = Seconds();
    const bool last = done == runs_;
    // Prints at most every 0.25 s in place or every 10 s as new lines, but the last run is shown
    // regardless. Because shown_ starts far in the past, the first update passes too.
    if (!last && now - shown_ < (inPlace_ ? 0.25 : 10)) return;
    shown_ = now;
    char buf[128];
    std::snprintf(buf, sizeof buf, "rating: %zu of %zu runs, %zu of %zu levels, %.0f s", done,
                  runs_, levelsDone, levels_, now);
    *out_ << (inPlace_ ? "\r" : "") << buf << (inPlace_ && !last ? "" : "\n") << std::flush;
  }

 private:
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  std::ostream* out_;
  bool inPlace_;
  size_t runs_, levels_;
  std::chrono::steady_clock::time_point start_;
  double shown_ = -1e9;
};

}  // namespace

std::vector<LevelFigures> RateLevels(const std::vector<RatedLevel>& levels,
                                     const RaterOptions& options) {
  const ScratchFolders folders(levels);
  const size_t players = options.bots.size() + (options.idle ? 1 : 0);
  const size_t seeds = static_cast<size_t>(options.seeds > 0 ? options.seeds : 1);
  const size_t perLevel = players * seeds;
  const size_t count = levels.size() * perLevel;

  // Task i: level i / perLevel, player (i % perLevel) / seeds, seed 1 + i % seeds.
  auto task = [&](size_t i) {
    // With three bots, the idle player and 40 seeds, a level takes 160 tasks. Task 205 is then
    // level 1, player 45 / 40 = 1 and seed 1 + 5 = 6. Taking i % seeds directly works because
    // perLevel is a multiple of seeds.
    const size_t level = i / perLevel;
    const size_t player = (i % perLevel) / seeds;
    const uint64_t seed = 1 + i % seeds;
    // The index after the last bot stands for the idle player, which PlayRatingRun expects as a
    // null bot.
    const BotStrength* bot = player < options.bots.size() ? &options.bots[player] : nullptr;
    return Encode(
        PlayRatingRun(folders[level], levels[level].number, bot, seed, options.limitSeconds));
  };
  ProgressLine line(options, count, levels.size());
  std::vector<size_t> left(levels.size(), perLevel);
  size_t levelsDone = 0;
  auto progress = [&](size_t index, size_t done) {
    // Tasks of different levels may finish interleaved, so each level counts down its own
    // remaining runs and is done when they reach zero.
    if (--left[index / perLevel] == 0) ++levelsDone;
    line.Update(done, levelsDone);
  };
  const std::vector<std::optional<std::string>> results =
      WorkerPool::Run(count, options.workers, task, progress);

  std::vector<LevelFigures> figures;
  for (size_t l = 0; l < levels.size(); ++l) {
    LevelFigures f;
    f.name = levels[l].name;
    f.level = levels[l].number;
    f.doll = levels[l].doll;
    for (size_t p = 0; p < players; ++p) {
      std::vector<RunOutcome> runs;
      // The inverse of the task numbering: level 1, player 1, s = 5 gives 160 + 40 + 5 = 205.
      // Changing one formula without the other would credit runs to the wrong level or player.
      for (size_t s = 0; s < seeds; ++s) runs.push_back(Decode(results[l * perLevel + p * seeds + s]));
      if (p < options.bots.size())
        f.bots.push_back(RatingMath::Bot(options.bots[p].name, runs));
      else
        f.idle = RatingMath::Idle(runs);
    }
    figures.push_back(std::move(f));
  }
  return figures;
}


// A problem with one file sets the exit code but does not stop the command, so the remaining
// levels are still rated and printed.
int RunLevelRater(const RateCommand& command, std::ostream& out, std::ostream& err) {
  std::vector<std::string> targets = command.paths;
  if (targets.empty()) targets.push_back(DataFiles::Folder() + "/maps");
  const LevelFileList list = ListLevelFiles(targets);
  int exitCode = 0;
  for (const std::string& problem : list.problems) {
    err << problem << "\n";
    exitCode = 1;
  }

  std::vector<RatedLevel> levels;
  for (const std::string& file : list.files) {
    std::optional<std::string> text = DataFiles::ReadPath(file);
    if (!text) {
      err << file << ":0:0: cannot read the file; not rated\n";
      exitCode = 1;
      continue;
    }
    const LevelParse parse = LevelFile::Parse(*text);
    if (!parse.ok) {
      err << LevelFile::Describe(file, parse.error) << "; not rated\n";
      exitCode = 1;
      continue;
    }
    RatedLevel level;
    level.name = file;
    level.text = *text;
    const int number = LevelNumberOfFile(file);
    level.number = number > 0 ? number : 2;
    level.doll = number > 0 && DollOfLevelFile(file, number);
    levels.push_back(std::move(level));
  }

  RaterOptions options;
  options.seeds = command.seeds;
  options.workers = command.workers;
  options.progress = &err;
  options.progressInPlace = ::isatty(2) == 1;
  const std::vector<LevelFigures> figures = RateLevels(levels, options);
  for (const LevelFigures& f : figures) out << FormatRatingRow(f) << "\n";

  if (!command.json.empty()) {
    std::ofstream json(command.json, std::ios::trunc);
    if (json) WriteRatingJson(json, figures, options.seeds);
    json.close();
    // One test after closing covers a file that could not be opened, a failed write and a failed
    // final flush.
    if (!json) {
      err << "tintwar: cannot write " << command.json << "\n";
      exitCode = 1;
    }
  }
  return exitCode;
}
