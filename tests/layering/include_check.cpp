// The include rule inside the source folders, read from the include lines themselves:
//  - a file of a staged folder (the folder holding a stages file) may include only files of its own
//    stage or of a lower one;
//  - no two units include each other, directly or around a circle. A unit is a header and the
//    source of the same name, so "the sequence includes the phases, the phases include the
//    sequence" is a circle even when no single file includes itself.
// Usage: include_check <root> <stages file> <folder>...   (folders relative to root, scanned for
// circles; the stages file ranks the sub-folders of the folder that holds it). Exit 1 with every
// fault named by its two files.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TStages {
  std::string Base;                       // "generator/"
  std::vector<std::string> Entries;       // low to high: "program", "run/GeneratorRunState", ...
  // The rank of a file (its path relative to root), or -1 when it is outside the staged folder. The
  // longest entry that matches wins, so a unit named on a line of its own takes that line's rank.
  int RankOf(const std::string& file) const {
    if (file.rfind(Base, 0) != 0) return -1;
    const std::string rest = file.substr(Base.size());
    const std::string unit = rest.substr(0, rest.rfind('.'));
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
      const std::string& e = Entries[i];
      const bool match = unit == e || rest.rfind(e + "/", 0) == 0;
      if (match && e.size() >= bestLength) {
        best = static_cast<int>(i);
        bestLength = e.size();
      }
    }
    return best;
  }
};

bool ReadStages(const fs::path& root, const fs::path& file, TStages& stages) {
  std::ifstream in(root / file);
  if (!in) return false;
  stages.Base = file.parent_path().generic_string() + "/";
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }), line.end());
    if (!line.empty()) stages.Entries.push_back(line);
  }
  return !stages.Entries.empty();
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".inc";
}

std::string UnitOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

// Each file's includes that name a file under root, in the order written.
std::map<std::string, std::vector<std::string>> ReadIncludes(const fs::path& root, const std::vector<std::string>& folders) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::map<std::string, std::vector<std::string>> result;
  for (const auto& folder : folders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      auto& includes = result[file];
      std::ifstream in(entry.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (!std::regex_search(line, m, include)) continue;
        const fs::path named = m[1].str();
        for (const fs::path& candidate : {root / named, entry.path().parent_path() / named}) {
          if (fs::is_regular_file(candidate)) {
            includes.push_back(fs::relative(fs::weakly_canonical(candidate), fs::weakly_canonical(root)).generic_string());
            break;
          }
        }
      }
    }
  }
  return result;
}

struct TEdge {
  std::string From;  // the including file
  std::string To;    // the included file
};

// Every circle of units, each reported once by the files on it.
std::vector<std::string> FindCircles(const std::map<std::string, std::vector<std::string>>& includes) {
  std::map<std::string, std::vector<TEdge>> graph;  // unit -> edges out of it
  for (const auto& [file, list] : includes) {
    graph[UnitOf(file)];
    for (const auto& target : list)
      if (UnitOf(target) != UnitOf(file)) graph[UnitOf(file)].push_back({file, target});
  }
  std::vector<std::string> faults;
  std::set<std::string> reported;  // units already on a reported circle
  std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
  std::vector<const TEdge*> path;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    state[unit] = 1;
    for (const auto& edge : graph[unit]) {
      const std::string next = UnitOf(edge.To);
      if (state[next] == 1) {
        // the circle is the part of the path from next to here, closed by this edge
        std::vector<const TEdge*> circle;
        auto start = std::find_if(path.begin(), path.end(), [&](const TEdge* e) { return UnitOf(e->From) == next; });
        circle.assign(start, path.end());
        circle.push_back(&edge);
        bool seen = true;
        for (const auto* e : circle) seen = seen && reported.count(UnitOf(e->From));
        if (seen) continue;
        for (const auto* e : circle) reported.insert(UnitOf(e->From));
        std::string text;
        if (circle.size() == 1) {
          text = edge.From + " includes " + edge.To + ", its own unit's header";
        } else if (circle.size() == 2) {
          text = circle[0]->From + " includes " + circle[0]->To + ", and " + circle[1]->From + " includes " +
                 circle[1]->To + " back";
        } else {
          text = "a circle of " + std::to_string(circle.size()) + " units: ";
          for (std::size_t i = 0; i < circle.size(); ++i)
            text += (i ? ", " : "") + circle[i]->From + " includes " + circle[i]->To;
        }
        faults.push_back("circle: " + text);
      } else if (state[next] == 0) {
        path.push_back(&edge);
        visit(next);
        path.pop_back();
      }
    }
    state[unit] = 2;
  };
  for (const auto& [unit, edges] : graph)
    if (state[unit] == 0) visit(unit);
  return faults;
}

std::vector<std::string> FindStageFaults(const std::map<std::string, std::vector<std::string>>& includes,
                                         const TStages& stages) {
  std::vector<std::string> faults;
  for (const auto& [file, list] : includes) {
    const int rank = stages.RankOf(file);
    if (file.rfind(stages.Base, 0) == 0 && rank < 0)
      faults.push_back("stage: " + file + " lies in no stage: add its folder to " + stages.Base + "Stages.txt");
    if (rank < 0) continue;
    for (const auto& target : list) {
      const int other = stages.RankOf(target);
      if (other > rank)
        faults.push_back("stage: " + file + " (" + stages.Entries[static_cast<std::size_t>(rank)] + ") includes " +
                         target + " (" + stages.Entries[static_cast<std::size_t>(other)] + "), a higher stage");
    }
  }
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: include_check <root> <stages file> <folder>...\n";
    return 2;
  }
  const fs::path root = argv[1];
  TStages stages;
  if (!ReadStages(root, argv[2], stages)) {
    std::cerr << "include check: cannot read the stages file " << (root / argv[2]).string() << "\n";
    return 2;
  }
  const auto includes = ReadIncludes(root, std::vector<std::string>(argv + 3, argv + argc));
  std::vector<std::string> faults = FindStageFaults(includes, stages);
  for (auto& f : FindCircles(includes)) faults.push_back(std::move(f));
  for (const auto& f : faults) std::cout << "include check: " << f << "\n";
  if (!faults.empty()) return 1;
  std::cout << "include check: " << includes.size() << " files, no include against the stages and no circle\n";
  return 0;
}
