/*
 * Builds the splash and about texts in two steps: ReadAboutFacts collects what the system tells
 * into a plain struct, and AboutInfoLines turns that struct into lines without asking the system
 * again. A fact that cannot be read stays empty, zero or negative, and the formatting decides
 * whether its line appears. Both text builders also read the program-wide switches, so the command
 * line has to be scanned before they are called.
 */
#include "app/SplashTexts.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "common/FileVersion.h"
#include "common/Globals.h"
#include "common/Sys_info_lib.h"
#include "deploy/FileUtilities.h"
#include "platform/TextUtils.h"

namespace {
std::string EnvOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string CpuModelName() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  // The first processor's entry is enough; rfind with position 0 matches only at the line's start.
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) return Trim(SeparateRight(line, ":"));
  return {};
}

std::string OsPrettyName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      // 12 is the length of "PRETTY_NAME="; a surrounding pair of double quotes is dropped as
      // well.
      std::string v = line.substr(12);
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      return v;
    }
  return {};
}
}  // namespace

std::string SplashVersionText(const std::string& version, const std::vector<std::string>& args) {
  // Both line ends are written whatever the switches: version "1.2" with only NoBackup set gives
  // "1.2 {PROFILER} {DEBUG}", then " [GLB_NOBACKUP = ON]", then the arguments from index 1 on.
  std::string t = version + " {PROFILER}";
  if (TradeFairMode) t += " {PAR = VELETRH}";
  t += " {DEBUG}\n";
  if (DebugMode) t += " [GLB_DEBUG = ON]";
  if (NoBackup) t += " [GLB_NOBACKUP = ON]";
  t += "\n";
  for (size_t i = 1; i < args.size(); ++i) t += args[i] + " ";
  return t;
}

TAboutFacts ReadAboutFacts(const std::string& programPath) {
  TAboutFacts f;
  f.Version = GetFileVersionText(programPath, true, true);
  TFileTime written;
  // 0xFFFFFFFF is the failure result; BuildTime then stays empty.
  if (GetFileSizeAndTimes(programPath, nullptr, nullptr, &written) != 0xFFFFFFFFu) {
    const std::time_t t = static_cast<std::time_t>(FileTimeToUnixSeconds(written));
    std::tm local{};
    char buf[64];
    // strftime returns 0 when the text does not fit, and the buffer must not be used then.
    if (localtime_r(&t, &local) && std::strftime(buf, sizeof buf, "%x %X", &local)) f.BuildTime = buf;
  }
  f.AdaptersListed = ListNetworkAdapters(&f.AdapterLines, false);
  utsname u{};
  if (uname(&u) == 0) {
    f.OsName = OsPrettyName();
    // Without a readable os-release name the kernel's name stands in.
    if (f.OsName.empty()) f.OsName = u.sysname;
    f.OsRelease = std::string(u.sysname) + " " + u.release + " " + u.machine;
    f.ComputerName = u.nodename;
  }
  // The record belongs to the C library, so the name is copied at once; a user id without an entry
  // gives null.
  if (passwd* pw = getpwuid(getuid())) f.UserName = pw->pw_name;
  f.CpuName = CpuModelName();
  // sysconf gives -1 when it cannot tell, which is why the lines are written only for values above
  // 0.
  f.Processors = sysconf(_SC_NPROCESSORS_ONLN);
  f.PageSize = sysconf(_SC_PAGESIZE);
  f.EnvOS = EnvOr("OS");
  f.EnvPath = EnvOr("PATH");
  f.EnvTemp = EnvOr("TMPDIR");
  return f;
}

std::vector<std::string> AboutInfoLines(const TAboutFacts& f, bool showSystemInfo,
                                        const std::vector<std::string>& args) {
  std::vector<std::string> l;
  l.push_back(kProductName);
  l.push_back("ver   : " + f.Version);
  l.push_back("build : " + f.BuildTime);
  l.push_back(kMakerNotice);
  l.push_back("");
  l.push_back(std::string("WebSite: ") + kMakerWebSite);
  // Nine blanks, the length of "WebSite: ", put the second address under the first.
  l.push_back(std::string(9, ' ') + kProductWebSite);
  l.push_back(std::string("E-mail: ") + kSupportMail);
  l.push_back("");
  if (f.AdaptersListed) {
    l.push_back("");
    l.push_back("Network info :");
    l.insert(l.end(), f.AdapterLines.begin(), f.AdapterLines.end());
  }
  // Debug mode shows the system block even when the caller did not ask for it.
  if (!(DebugMode || showSystemInfo)) return l;
  auto add = [&l](const std::string& prefix, const std::string& value) {
    if (!value.empty()) l.push_back(prefix + value);
  };
  l.push_back("");
  l.push_back("System info:");
  add("  ", f.OsName);
  add("  ", f.OsRelease);
  l.push_back("");
  l.push_back("Hardware information:");
  add("  CPU   : ", f.CpuName);
  if (f.Processors > 0) l.push_back("  Number of processors: " + std::to_string(f.Processors));
  if (f.PageSize > 0) l.push_back("  Page size: " + std::to_string(f.PageSize));
  l.push_back("");
  l.push_back("System  information: ");
  add("  Computer name:  ", f.ComputerName);
  add("  User name: ", f.UserName);
  l.push_back("  Environment variables (partial list):");
  // An unset variable still gets its line, as "OS=". A line over 1024 characters is dropped whole,
  // not cut: for PATH the value may have up to 1019.
  auto env = [&l](const std::string& name, const std::string& value) {
    const std::string text = name + "=" + value;
    if (text.size() <= 1024) l.push_back("    " + text);
  };
  env("OS", f.EnvOS);
  env("PATH", f.EnvPath);
  env("TEMP", f.EnvTemp);
  l.push_back("");
  l.push_back("OXR debug info :");
  std::string markers = "  {PROFILER}";
  if (TradeFairMode) markers += "  {PAR = VELETRH}";
  markers += "  {DEBUG}";
  l.push_back(markers);
  for (size_t i = 1; i < args.size(); ++i) l.push_back("  " + args[i]);
  return l;
}
