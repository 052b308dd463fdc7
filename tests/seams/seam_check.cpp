// The windows' std::function members are seams a test may replace, never ones only a test fills:
// every such member in a header of the given folders is assigned by a file outside tests/ (or has
// an initializer of its own), or its comment says what happens while it is empty, in a line that
// holds "Fallback:". Members declared one after another share the comment above the first. A name
// assigned anywhere outside tests/ counts, whichever class it belongs to.
// Usage: seam_check <root> <folder>...   Exit 1 naming every member that fails, as
// "unassigned: <header>: <class>::<member>".
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TMember {
  std::string Header;
  std::string Class;
  std::string Name;
  bool Initialized = false;
  bool Fallback = false;
};

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp";
}

// Skips build trees and the tests: what only they assign is not put together by the program.
bool Skipped(const fs::path& relative) {
  const std::string first = relative.empty() ? "" : relative.begin()->string();
  return first == "tests" || first.rfind("build", 0) == 0 || first.rfind(".", 0) == 0;
}

// The members declared in one header: a statement that starts with std::function<...> inside a
// class, its name the last identifier before ';', '=' or '{' after the closing '>'.
std::vector<TMember> MembersOf(const fs::path& file, const std::string& relative) {
  const std::vector<std::string> lines = ReadLines(file);
  std::vector<TMember> out;
  // a class head: "class TName" or "struct TName", maybe with its bases, but no declaration
  static const std::regex classLine(R"(^(class|struct)\s+(\w+)(\s*(final)?\s*:[^;]*|\s*\{?\s*)$)");
  static const std::regex accessLine(R"(^(public|protected|private)\s*:)");
  std::string currentClass;
  bool open = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    const std::string t = Trimmed(lines[i]);
    if (std::regex_search(t, m, classLine)) {
      currentClass = m[2];
      open = m[1] == "struct";
    } else if (std::regex_search(t, m, accessLine)) {
      open = m[1] == "public";
    }
    // only what others may set is a seam; private members are the class's own
    if (t.rfind("std::function<", 0) != 0 || currentClass.empty() || !open) continue;
    std::string statement = t;
    std::size_t j = i;
    while (statement.find(';') == std::string::npos && j + 1 < lines.size()) statement += " " + Trimmed(lines[++j]);
    statement = statement.substr(0, statement.find(';'));
    // the closing '>' of the template's argument list
    int depth = 0;
    std::size_t close = std::string::npos;
    for (std::size_t k = 0; k < statement.size(); ++k) {
      if (statement[k] == '<') ++depth;
      if (statement[k] == '>' && --depth == 0) {
        close = k;
        break;
      }
    }
    if (close == std::string::npos) continue;
    std::string rest = statement.substr(close + 1);
    const std::size_t init = rest.find_first_of("={");
    TMember member;
    member.Initialized = init != std::string::npos;
    rest = Trimmed(rest.substr(0, init));
    static const std::regex name(R"(^(\w+)$)");
    if (!std::regex_match(rest, m, name)) continue;
    member.Header = relative;
    member.Class = currentClass;
    member.Name = m[1];
    // the comment above, across the members declared right before it under the same comment
    for (std::size_t k = i; k > 0; --k) {
      const std::string above = Trimmed(lines[k - 1]);
      if (above.rfind("std::function<", 0) == 0) continue;
      if (above.rfind("//", 0) != 0) break;
      if (above.find("Fallback:") != std::string::npos) member.Fallback = true;
    }
    if (lines[i].find("Fallback:") != std::string::npos) member.Fallback = true;
    out.push_back(member);
    i = j;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: seam_check <root> <folder>...\n";
    return 2;
  }
  const fs::path root = argv[1];
  std::vector<TMember> members;
  for (int a = 2; a < argc; ++a) {
    const fs::path folder = root / argv[a];
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
      const std::string relative = fs::relative(entry.path(), root).generic_string();
      for (TMember& m : MembersOf(entry.path(), relative)) members.push_back(m);
    }
  }
  // Every file the program is built from, read once.
  std::string program;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (it->is_directory() && Skipped(relative)) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !IsSource(it->path())) continue;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    program += text.str();
    program += "\n";
  }
  std::set<std::string> assigned;
  static const std::regex assignment(R"((\w+)\s*=[^=])");
  for (auto it = std::sregex_iterator(program.begin(), program.end(), assignment); it != std::sregex_iterator(); ++it)
    assigned.insert((*it)[1]);
  int faults = 0;
  for (const TMember& m : members) {
    if (m.Initialized || m.Fallback || assigned.count(m.Name)) continue;
    std::cout << "unassigned: " << m.Header << ": " << m.Class << "::" << m.Name << "\n";
    ++faults;
  }
  std::cout << members.size() << " members, " << faults << " unassigned\n";
  return faults == 0 ? 0 : 1;
}
