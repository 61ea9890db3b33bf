/*
 * Parses the campaign table into a map keyed by level number and answers queries from it. The
 * query methods call EnsureLoaded first, so the file is read on the first question unless LoadText
 * has already filled the map. Parsing takes the first usable line as the header, pairs later
 * fields with its names by position, and drops a faulty line whole while the rest still load.
 */
#include "flow/Campaign.h"

#include <charconv>
#include <cstdlib>

#include "platform/DataFiles.h"
#include "platform/Log.h"

std::unique_ptr<Campaign> Campaign::instance;

namespace {

constexpr const char* kFile = "campaign.csv";

// Keeps empty fields, so positions stay aligned with the header: "5,1,,31" gives "5", "1", "" and
// "31". Quotes have no special meaning.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    out.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The whole text must be consumed: "12" gives 12, while "12a" stops at the "a" and gives no value,
// as does empty text.
std::optional<int> WholeNumber(const std::string& s) {
  int v = 0;
  const char* end = s.data() + s.size();
  auto res = std::from_chars(s.data(), end, v);
  if (res.ec != std::errc() || res.ptr != end) return std::nullopt;
  return v;
}

// A non-negative number of seconds, at most a day; empty text is no value.
std::optional<float> Seconds(const std::string& s, bool& bad) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (end != s.c_str() + s.size() || !(v >= 0 && v <= 86400)) {
    bad = true;
    return std::nullopt;
  }
  return static_cast<float>(v);
}

}  // namespace

Campaign& Campaign::GetInstance() {
  if (!instance) instance = std::make_unique<Campaign>();
  return *instance;
}

void Campaign::ResetInstance() { instance.reset(); }

void Campaign::Load() {
  const std::optional<std::string> text = DataFiles::ReadAll(kFile);
  if (!text) {
    levels_.clear();
    // Marked as loaded even without a file, so later queries do not repeat the read and the log
    // line.
    loaded_ = true;
    Log::Error(std::string(kFile) + ": not found in the data folder; no level has a boss doll or star thresholds");
    return;
  }
  LoadText(*text, kFile);
}

void Campaign::LoadText(const std::string& text, const std::string& name) {
  levels_.clear();
  loaded_ = true;
  std::vector<std::string> header;
  size_t start = 0;
  int lineNo = -1;
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    const std::string line =
        Trim(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    // Without a further newline, start moves past text.size(), which ends the loop after this last
    // line.
    start = nl == std::string::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields = SplitFields(line);
    for (std::string& f : fields) f = Trim(f);
    if (header.empty()) {
      header = fields;
      if (header.empty() || header[0] != "level") {
        Log::Error(name + ":" + std::to_string(lineNo) + ": the header line must start with \"level\"");
        return;
      }
      continue;
    }
    const std::string where = name + ":" + std::to_string(lineNo) + ": ";
    if (fields.size() > header.size()) {
      Log::Error(where + "more fields than the header names; line skipped");
      continue;
    }
    CampaignLevel entry;
    // A line may be shorter than the header; its missing columns then read as empty text below,
    // meaning no doll and no thresholds.
    for (size_t i = 0; i < fields.size(); ++i) entry.columns[header[i]] = fields[i];
    const std::optional<int> level = WholeNumber(fields[0]);
    if (!level || *level < 1) {
      Log::Error(where + "\"" + fields[0] + "\" is not a level number; line skipped");
      continue;
    }
    entry.level = *level;
    const std::string& doll = entry.columns["doll"];
    if (doll != "" && doll != "0" && doll != "1") {
      Log::Error(where + "doll must be 0 or 1; line skipped");
      continue;
    }
    entry.doll = doll == "1";
    bool bad = false;
    entry.star2 = Seconds(entry.columns["star2"], bad);
    entry.star3 = Seconds(entry.columns["star3"], bad);
    if (bad) {
      Log::Error(where + "star2 and star3 must be seconds from 0 to 86400; line skipped");
      continue;
    }
    // Checked after the other tests, so a skipped faulty line does not block a later good line for
    // the same level.
    if (levels_.count(entry.level)) {
      Log::Error(where + "level " + std::to_string(entry.level) + " is listed twice; the first line counts");
      continue;
    }
    levels_[entry.level] = std::move(entry);
  }
}

void Campaign::EnsureLoaded() {
  if (!loaded_) Load();
}

// The pointer refers into levels_, so it must not be kept across Load, LoadText or ResetInstance.
const CampaignLevel* Campaign::Level(int level) {
  EnsureLoaded();
  auto it = levels_.find(level);
  return it == levels_.end() ? nullptr : &it->second;
}

const std::map<int, CampaignLevel>& Campaign::Levels() {
  EnsureLoaded();
  return levels_;
}

int Campaign::LastLevel() {
  EnsureLoaded();
  return levels_.empty() ? 0 : levels_.rbegin()->first;
}

bool Campaign::HasDoll(int level) {
  const CampaignLevel* entry = Level(level);
  return entry && entry->doll;
}
