/*
 * Finds level files and works out what their paths say about them: their order, their number and
 * the campaign they belong to. Folders are expanded and sorted one at a time, so the targets keep
 * the order in which they were given. Folder problems are collected as text for the caller to
 * print.
 */
#include "app/LevelFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "flow/Campaign.h"
#include "platform/DataFiles.h"

namespace fs = std::filesystem;

bool LevelOrder(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      // Leading zeros go so that the longer run is the larger number: 10 comes after 9, and 007
      // counts as 7. A run of zeros alone gives npos, which min turns into its full length,
      // leaving it empty and so the smallest.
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
  // One name is used up here, and the one with less left comes first: level1 before level1b.
  return a.size() - i < b.size() - j;
}

LevelFileList ListLevelFiles(const std::vector<std::string>& targets) {
  LevelFileList list;
  for (const std::string& target : targets) {
    std::error_code ec;
    // A path that does not exist lands here too and is listed as a file, so it is whoever reads it
    // that notices.
    if (!fs::is_directory(target, ec)) {
      list.files.push_back(target);
      continue;
    }
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(target, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".csv")
        files.push_back(entry.path().string());
    if (ec) {
      list.problems.push_back(target + ":0:0: cannot list the folder");
      continue;
    }
    if (files.empty()) {
      list.problems.push_back(target + ":0:0: no level files (*.csv) in the folder");
      continue;
    }
    std::sort(files.begin(), files.end(), LevelOrder);
    list.files.insert(list.files.end(), files.begin(), files.end());
  }
  return list;
}

int LevelNumberOfFile(const std::string& path) {
  const std::string stem = fs::path(path).stem().string();
  size_t end = stem.size();
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(stem[end - 1]))) --end;
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(stem[begin - 1]))) --begin;
  // The last run of digits counts, so map2_level015 gives 15. Runs over six digits give 0 like
  // names without any, which keeps stoi within int.
  if (begin == end || end - begin > 6) return 0;
  return std::stoi(stem.substr(begin, end - begin));
}

bool DollOfLevelFile(const std::string& path, int level) {
  fs::path candidate = fs::path(DataFiles::Folder()) / "campaign.csv";
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  // A campaign.csv beside the maps folder goes before the one in the data folder, so a level set
  // kept elsewhere uses its own.
  if (folder.filename() == "maps" && fs::exists(folder.parent_path() / "campaign.csv", ec))
    candidate = folder.parent_path() / "campaign.csv";
  // Each campaign file is read once per run.
  static std::map<std::string, Campaign> read;
  const std::string key = candidate.string();
  auto it = read.find(key);
  if (it == read.end()) {
    // The empty entry goes in before the read, so a file that cannot be read is not tried again on
    // the next call.
    it = read.emplace(key, Campaign()).first;
    if (std::optional<std::string> text = DataFiles::ReadPath(key)) it->second.LoadText(*text, key);
  }
  return it->second.HasDoll(level);
}
