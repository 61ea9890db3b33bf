#include "app/LevelChecker.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "map/LevelFile.h"
#include "platform/DataFiles.h"

namespace fs = std::filesystem;

namespace {

// "map2.csv" before "map10.csv": runs of digits compare as numbers.
bool LevelOrder(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

// One file: prints its verdict, returns whether it is accepted.
bool CheckFile(const std::string& path, std::ostream& out) {
  std::string why;
  std::optional<std::string> text = DataFiles::ReadPath(path, &why);
  if (!text) {
    out << path << ":0:0: cannot read the file" << (why.empty() ? "" : ": " + why) << "\n";
    return false;
  }
  LevelParse parse = LevelFile::Parse(*text);
  if (!parse.ok) {
    out << LevelFile::Describe(path, parse.error) << "\n";
    return false;
  }
  out << path << ": ok (" << parse.width << " x " << parse.rows << " cells, " << parse.buildings
      << " buildings)\n";
  return true;
}

}  // namespace

int RunLevelChecker(const std::vector<std::string>& paths, std::ostream& out) {
  std::vector<std::string> targets = paths;
  if (targets.empty()) targets.push_back(DataFiles::Folder() + "/maps");

  bool allOk = true;
  for (const std::string& target : targets) {
    std::error_code ec;
    if (!fs::is_directory(target, ec)) {
      allOk = CheckFile(target, out) && allOk;
      continue;
    }
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(target, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".csv")
        files.push_back(entry.path().string());
    if (ec) {
      out << target << ":0:0: cannot list the folder\n";
      allOk = false;
      continue;
    }
    if (files.empty()) {
      out << target << ":0:0: no level files (*.csv) in the folder\n";
      allOk = false;
      continue;
    }
    std::sort(files.begin(), files.end(), LevelOrder);
    for (const std::string& file : files) allOk = CheckFile(file, out) && allOk;
  }
  return allOk ? 0 : 1;
}
