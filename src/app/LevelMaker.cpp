#include "app/LevelMaker.h"

#include <fstream>

#include "app/CampaignPlan.h"
#include "app/LevelTuner.h"

int RunLevelMaker(const MakeCommand& command, std::ostream& out, std::ostream& err) {
  const LevelPlan plan = PlanForLevel(command.level, command.seed);
  GeneratedLevel made;
  std::string row;
  if (command.tune) {
    TuneOptions o;
    o.seeds = command.seeds;
    o.workers = command.workers;
    o.log = &err;
    const TunedLevel tuned = TuneLevel(plan, command.seed, o);
    made = tuned.level;
    row = FormatRatingRow(tuned.figures) +
          (tuned.InBand() ? std::string("; in the band")
                          : "; outside the band by " + std::to_string(tuned.miss));
  } else {
    made = GenerateLevel(plan, command.seed);
  }
  if (command.out.empty()) {
    out << made.text << "\n";
  } else {
    std::ofstream file(command.out, std::ios::binary | std::ios::trunc);
    file << made.text;
    file.close();
    if (!file) {
      err << "tintwar: cannot write " << command.out << "\n";
      return 1;
    }
  }
  err << made.Summary() << "\n";
  if (!row.empty()) (command.out.empty() ? err : out) << row << "\n";
  return 0;
}
