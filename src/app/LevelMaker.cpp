/*
 * Produces the text of one level, either generated from a campaign plan or retuned from an
 * existing file. Both commands build the text in memory, hand it to the same writer and return 1
 * if that fails. When the level text goes to out, the rating row goes to err instead, so
 * redirected output holds only the level file.
 */
#include "app/LevelMaker.h"

#include <fstream>

#include "app/CampaignPlan.h"
#include "app/LevelFiles.h"
#include "app/LevelTuner.h"
#include "map/LevelFile.h"
#include "platform/DataFiles.h"

namespace {

// The row of a tuned level and whether it met the band.
std::string TunedRow(const TunedLevel& tuned) {
  return FormatRatingRow(tuned.figures) +
         (tuned.InBand() ? std::string("; in the band")
                         : "; outside the band by " + std::to_string(tuned.miss));
}

bool Write(const std::string& text, const MakeCommand& command, std::ostream& out,
           std::ostream& err) {
  if (command.out.empty()) {
    out << text << "\n";
    return true;
  }
  std::ofstream file(command.out, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing before the test flushes what is still buffered, so a write that fails only then is
  // noticed too. A file that could not be opened has already left the stream failed and is
  // reported by the same test.
  file.close();
  if (!file) err << "tintwar: cannot write " << command.out << "\n";
  return static_cast<bool>(file);
}

}  // namespace

int RunLevelMaker(const MakeCommand& command, std::ostream& out, std::ostream& err) {
  LevelPlan plan = PlanForLevel(command.level, command.seed);
  // The parser is given the plan's own layout and motif to fill, so the override has to come
  // before the plan is generated or tuned.
  if (!command.layout.empty() && !ParseTemplateName(command.layout, plan.layout, plan.motif)) {
    err << "tintwar: " << command.layout << " is not a layout\n";
    return 1;
  }
  GeneratedLevel made;
  std::string row;
  if (command.tune) {
    TuneOptions o;
    o.seeds = command.seeds;
    o.workers = command.workers;
    o.log = &err;
    const TunedLevel tuned = TuneLevel(plan, command.seed, o);
    made = tuned.level;
    row = TunedRow(tuned);
  } else {
    made = GenerateLevel(plan, command.seed);
  }
  if (!Write(made.text, command, out, err)) return 1;
  err << made.Summary() << "\n";
  if (!row.empty()) (command.out.empty() ? err : out) << row << "\n";
  return 0;
}

int RunLevelRetune(const std::string& file, const MakeCommand& command, std::ostream& out,
                   std::ostream& err) {
  const std::optional<std::string> text = DataFiles::ReadPath(file);
  if (!text) {
    err << file << ":0:0: cannot read the file\n";
    return 1;
  }
  const LevelParse parse = LevelFile::Parse(*text);
  if (!parse.ok) {
    err << LevelFile::Describe(file, parse.error) << "\n";
    return 1;
  }
  const int number = LevelNumberOfFile(file);
  // A name without a usable number is tuned as level 2 without the doll; 2 is not above 10, so
  // troop scaling stays off as well.
  const int level = number > 0 ? number : 2;
  const bool doll = number > 0 && DollOfLevelFile(file, number);
  TuneOptions o;
  o.seeds = command.seeds;
  o.workers = command.workers;
  o.log = &err;
  // Levels 1 to 10 keep their boards whole; any other level may have its
  // starting troops scaled when its numbers alone cannot reach the curve.
  const TunedLevel tuned = RetuneLevel(*text, level, doll, o, level > 10);
  if (!Write(tuned.level.text, command, out, err)) return 1;
  (command.out.empty() ? err : out) << TunedRow(tuned) << "\n";
  return 0;
}
