/*
 * Expands each target into level files, parses each one and turns the outcome into a printed
 * verdict and an exit code. A file passes through reading, parsing and the graph test in that
 * order, and the first failure ends its check. The other files are still checked.
 */
#include "app/LevelChecker.h"

#include <optional>

#include "app/LevelFiles.h"
#include "map/LevelFile.h"
#include "map/LevelGraph.h"
#include "platform/DataFiles.h"

namespace {

// One file: prints its verdict, returns whether it is accepted.
bool CheckFile(const std::string& path, std::ostream& out, bool strict) {
  std::string why;
  std::optional<std::string> text = DataFiles::ReadPath(path, &why, LevelFile::kMaxFileBytes);
  if (!text) {
    out << path << ":0:0: cannot read the file" << (why.empty() ? "" : ": " + why) << "\n";
    return false;
  }
  LevelParse parse = LevelFile::Parse(*text);
  if (!parse.ok) {
    out << LevelFile::Describe(path, parse.error) << "\n";
    return false;
  }
  const std::string never = LevelGraph::Of(parse).NeverEnds();
  // Without strict this reason does not refuse the file; it is printed after the ok line instead.
  if (!never.empty() && strict) {
    out << path << ": never ends: " << never << "\n";
    return false;
  }
  out << path << ": ok (" << parse.width << " x " << parse.rows << " cells, " << parse.buildings
      << " buildings)\n";
  if (!never.empty()) out << path << ": warning: never ends: " << never << "\n";
  return true;
}

}  // namespace

int RunLevelChecker(const std::vector<std::string>& paths, std::ostream& out, bool strict) {
  std::vector<std::string> targets = paths;
  if (targets.empty()) targets.push_back(DataFiles::Folder() + "/maps");

  bool allOk = true;
  for (const std::string& target : targets) {
    const LevelFileList list = ListLevelFiles({target});
    for (const std::string& problem : list.problems) out << problem << "\n";
    if (!list.problems.empty()) allOk = false;
    // CheckFile stands left of && so that it runs, and prints, even after an earlier file has
    // failed.
    for (const std::string& file : list.files) allOk = CheckFile(file, out, strict) && allOk;
  }
  return allOk ? 0 : 1;
}
