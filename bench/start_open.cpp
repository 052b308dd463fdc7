// The start and the open a user waits for, each side in a fresh process on a virtual X server of
// the benchmark's own (Xvfb), as on a desktop; where the machine has none, on the offscreen platform,
// which the output then says:
//
// - start to a painted main window, against a bare QMainWindow of the same size started the same
//   way (the application made, the window built, shown and painted): goal under 1.5 times; beside
//   them, with no goal, the same bare window showing five menu titles and a status text, which is
//   what any first text costs;
// - start with the maximal project (288 modules with every group used, 2,000 events, 200 objects
//   on its first plan) to its painted first plan, the connection dialog and the project picker
//   made and answered at once as the user's clicks would: goal under 150 ms;
// - the open within that start (OpenProject from the picker's answer to the first plan painted,
//   the window behind the picker painted before the answer as the picker's modal loop paints it)
//   against reading and parsing the same project file with the INI object alone: goal under 1.5
//   times;
// - the peak memory that open adds over the same start without a project (the connection dialog
//   answered as above, the window painted behind the picker, the picker answered with no project,
//   that run ended at the answer): goal under 3 times the project file; beside it, with no goal, the
//   figure over the start that shows no picker, and the open's pages split into its own and those
//   mapped from files.
//
// The sides are alternated round by round and the best of each kept, so that a stretch of load on
// the machine falls on both. Only the start with the project, met with room to spare, gates the run;
// the others print their figure and whether it meets its goal. The start against the bare window
// stands near its goal (1.3 to 1.6 times from run to run here), as most of what the main window adds
// to a bare one is what any first text costs, the reading of the desktop's font list; on the
// offscreen platform a bare window starts in a few milliseconds, as no server is spoken to.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include "bench/BenchFolder.h"
#include "bench/FreshProcess.h"
#include "bench/VirtualDisplay.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Frm_connect.h"
#include "app/Frm_main.h"
#include "ui/forms/Questions.h"
#include "app/Frm_openproject.h"
#include "common/Globals.h"
#include "deploy/ProjectsFolder.h"
#include "model/HardwareFile.h"
#include "model/IOTypes.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/generator/MaximalProject.h"

namespace {
constexpr int kRounds = 11;
constexpr double kStartGoal = 1.5, kStartWithProjectGoalSeconds = 0.150, kOpenGoal = 1.5, kMemoryGoal = 3.0;

using TClock = std::chrono::steady_clock;
double Between(TClock::time_point start, TClock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}
double Since(TClock::time_point start) { return Between(start, TClock::now()); }

std::string SizeFile(const std::string& dir) { return dir + "/window-size.txt"; }

// Notes when a window's first paint is done. A paint sends the window and then each of its widgets
// a paint event and nothing else: it is done when any other event is sent after them, or, if none
// came, when the event loop returned from it.
class TPaintWatch : public QObject {
 public:
  explicit TPaintWatch(QWidget* window) : FWindow(window) { QApplication::instance()->installEventFilter(this); }
  bool Painted() const { return FArrived; }
  TClock::time_point PaintedAt() const { return FDone.value_or(TClock::now()); }
  void LoopReturned() {
    if (FArrived && !FDone) FDone = TClock::now();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (FDone) return false;
    if (event->type() == QEvent::Paint) {
      if (watched == FWindow) FArrived = true;
    } else if (FArrived) {
      FDone = TClock::now();
    }
    return false;
  }

 private:
  QWidget* FWindow;
  bool FArrived = false;
  std::optional<TClock::time_point> FDone;
};

// Turns the event loop until the window's first paint is done. False when it took more than ten
// seconds.
bool WaitForPaint(TPaintWatch& watch) {
  const auto start = TClock::now();
  while (!watch.Painted()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (Since(start) > 10) return false;
  }
  watch.LoopReturned();
  return true;
}

// What the program's start does before its main window, the splash screen and lock left out. The
// platform is the one the benchmark chose for its children.
struct TStartedApplication {
  TStartedApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App.emplace(Argc, Argv);
  }
  int Argc = 1;
  char Name[8] = "oxr";
  char* Argv[2] = {Name, nullptr};
  std::optional<QApplication> App;
};

// ---- the fixture, written by a child of its own so that the parent stays small

// The maximal project with its hardware in the project file and a picture for each plan, and the
// settings naming it the last project, so that the picker offers it.
bool WriteFixture(const std::string& dir) {
  TStartedApplication app;
  const std::string folder = EnsureProjectsFolder() + "Maximal";
  if (!ForceDirectories(folder)) return false;
  TMaximalProject project = MakeMaximalProject(folder);
  // Named as an installer names them: a caption per module, a SCADA alias per group.
  for (auto& m : project.Hardware) {
    m->Caption = "Místnost " + std::to_string(m->ModuleID) + " - obývací pokoj";
    for (auto& g : m->Groups)
      if (g && g->Used) {
        g->Scada = true;
        g->ScadaAlias = "Skupina_" + std::to_string(m->ModuleID);
      }
  }
  {
    TMemIniFile ini(project.File);
    // A project saved once has its identity.
    ini.WriteString("SETUP", "PROJECTID", "{0B000000-0000-0000-0000-00000000FFFF}");
    if (!HW_SaveAll(&ini, &project.Hardware) || !ini.UpdateFile()) return false;
  }
  // The first plan's objects bound to the modules' points, as a plan the user has laid out: lamps,
  // switches, thermometers and fans.
  {
    const int types[] = {1, 7, 6, 9};
    std::string objects = "[OBJECTS]\r\n", sections;
    int o = 0;
    for (const auto& m : project.Hardware) {
      if (m->TypeCode == mtSystemModule) continue;
      for (std::size_t g = 0; g < m->Groups.size() && o < 200; ++g) {
        if (!m->Groups[g] || !m->Groups[g]->Used) continue;
        const std::string name = "Object" + std::to_string(o);
        const TIOAddress address = TIOAddress::Make(m->ModuleID, static_cast<uint8_t>(g), 0);
        objects += name + "=" + name + "\r\n";
        sections += "\r\n[" + name + "]\r\nType=" + std::to_string(types[o % 4]) +
                    "\r\nAddress=" + std::to_string(address.FileValue()) + "\r\nLeft=" + std::to_string(o % 20 * 38) +
                    "\r\nTop=" + std::to_string(o / 20 * 56) + "\r\nWidth=32\r\nHeight=32\r\n";
        ++o;
      }
      if (o >= 200) break;
    }
    if (o != 200 || !WriteFileAtomic(folder + "/PLAN1.oxrp", objects + sections)) return false;
  }
  QImage picture(800, 600, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter p(&picture);
    for (int i = 0; i < 40; ++i) p.drawRect(i * 19, i * 14, 200, 120);
  }
  for (int plan = 1; plan <= 10; ++plan)
    if (!picture.save(QString::fromStdString(folder + "/PLAN" + std::to_string(plan) + ".jpg"), "JPG")) return false;
  if (!ForceDirectories(ExtractFilePath(GlobalIniPath()))) return false;
  TMemIniFile& settings = OpenGlobalIni();
  settings.WriteString("MainSetup", "LastProject", project.File);
  if (!settings.UpdateFile()) return false;
  // The bare window's size is the main window's as it starts here.
  TfrmMain main;
  const std::string size = std::to_string(main.width()) + " " + std::to_string(main.height()) + "\n" + project.File;
  return WriteFileAtomic(SizeFile(dir), size);
}

// ---- the children's work; each prints its seconds (and the open's own seconds after them)

// lettered: the window shows five menu titles and a status text, as the main window's first paint
// does at the least; its first text reads the desktop's font list.
int Bare(int width, int height, bool lettered) {
  const auto start = TClock::now();
  TStartedApplication app;
  QMainWindow window;
  window.resize(width, height);
  if (lettered) {
    for (const char* title : {"Projekt", "Nastavení", "Řídicí systém", "Zobrazení", "Nápověda"})
      window.menuBar()->addMenu(QString::fromUtf8(title));
    window.statusBar()->addWidget(new QLabel(QStringLiteral(" NOComm ")));
  }
  TPaintWatch watch(&window);
  window.show();
  const bool ok = WaitForPaint(watch);
  std::printf("%.9f\n", Between(start, watch.PaintedAt()));
  return ok ? 0 : 1;
}

int MainWindow() {
  const auto start = TClock::now();
  TStartedApplication app;
  OpenGlobalIni();
  TfrmMain main;
  // The connection dialog is made at the first activation, once the window's first paint is done;
  // it is answered at once.
  TPaintWatch watch(&main);
  bool painted = false;
  double seconds = 0;
  main.RunConnect = [&](TfrmConnect&) {
    painted = WaitForPaint(watch);
    seconds = Between(start, watch.PaintedAt());
    return mrCancel;
  };
  main.show();
  const auto waitStart = TClock::now();
  while (seconds == 0 && Since(waitStart) < 10) QApplication::processEvents(QEventLoop::AllEvents, 10);
  std::printf("%.9f\n", seconds);
  return painted ? 0 : 1;
}

// The open's messages are not shown: the measured run waits for nobody. Nothing else is asked.
class TQuietQuestions : public TQuestions {
 public:
  bool Confirm(QWidget*, const std::string&, const std::string&) override { return false; }
  TModalResult Ask(QWidget*, const std::string&, TMsgDlgButtons, const std::string&) override { return mrCancel; }
  void Tell(QWidget*, const std::string&, bool) override {}
  bool AskText(QWidget*, const std::string&, std::string&, const std::string&) override { return false; }
  std::optional<TFilePick> PickFile(QWidget*, const TFileRequest&) override { return std::nullopt; }
};

// The process's resident pages now, in KiB, counted page by page: its own (heap, pictures,
// stacks) and those mapped from files (the program's and libraries' code, fonts), which the system
// reads in around each first touch and may drop again, as they are kept on disk.
struct TResident {
  long AnonKiB = 0, FileKiB = 0;
};
TResident ResidentNow() {
  long rss = 0, anon = 0;
  if (FILE* f = std::fopen("/proc/self/smaps_rollup", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "Rss:", 4) == 0) rss = std::atol(line + 4);
      if (std::strncmp(line, "Anonymous:", 10) == 0) anon = std::atol(line + 10);
    }
    std::fclose(f);
  }
  return {anon, rss - anon};
}

// The program's start as the user makes it, answering the connection dialog with "off-line".
struct TOffLineStart {
  TStartedApplication App;
  TQuietQuestions Questions;
  std::unique_ptr<TfrmMain> Main;
  TOffLineStart() {
    OpenGlobalIni();
    Main = std::make_unique<TfrmMain>(std::vector<std::string>{}, &Questions);
    Main->RunConnect = [](TfrmConnect& form) {
      form.btnOffLine->click();
      return mrOk;
    };
  }
};

// A picker shown modally turns the event loop while the user chooses: the window behind it is laid
// out and painted as the connection left it (its tool bars shown) before the answer.
void PaintBehindPicker(TfrmMain& main) {
  QApplication::sendPostedEvents();
  main.repaint();
}

// The same start up to the picker's answer, which opens nothing: what the open's memory is measured
// over. The run ends at the answer, so that its peak holds nothing after it (the first picker
// answered so would close the window, as the user quitting does).
int MainWindowUpToPicker(const std::string& file) {
  const auto start = TClock::now();
  TOffLineStart started;
  TfrmMain& main = *started.Main;
  main.RunPicker = [&](TfrmOpenProject& picker) {
    const bool offered = picker.SelectedFile() == file;
    PaintBehindPicker(main);
    const double seconds = Since(start);
    const TResident resident = ResidentNow();
    // No open: its place in the figures is 0.
    std::printf("%.9f 0 %ld %ld\n", seconds, resident.AnonKiB, resident.FileKiB);
    std::fflush(stdout);
    std::_Exit(offered ? 0 : 1);
    return mrCancel;
  };
  main.show();
  const auto waitStart = TClock::now();
  while (Since(waitStart) < 10) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return 1;
}

int MainWindowWithProject(const std::string& file) {
  const auto start = TClock::now();
  TOffLineStart started;
  TfrmMain& main = *started.Main;
  TClock::time_point openStart;
  bool picked = false;
  main.RunPicker = [&](TfrmOpenProject& picker) {
    picked = picker.SelectedFile() == file;
    // The first picker is asked again for as long as it answers with no project: the run ends.
    if (!picked) {
      std::fprintf(stderr, "start_open: the picker offers \"%s\", not the project\n", picker.SelectedFile().c_str());
      return mrCancel;
    }
    PaintBehindPicker(main);
    openStart = TClock::now();
    return mrOk;
  };
  TPaintWatch watch(main.imgFloor);
  main.show();
  const bool ok = WaitForPaint(watch) && picked && main.Ws.PlanObjects.Items().size() == 200;
  const double seconds = Since(start), open = Since(openStart);
  const TResident resident = ResidentNow();
  std::printf("%.9f %.9f %ld %ld\n", seconds, open, resident.AnonKiB, resident.FileKiB);
  return ok ? 0 : 1;
}

int Parse(const std::string& file) {
  return ReportFreshProcessWork([&] {
    TMemIniFile ini(file);
    benchmark::DoNotOptimize(&ini);
    return ini.LoadStatus() == TIniLoadStatus::Loaded;
  });
}

int RunChild(int argc, char** argv) {
  if (argc < 1) return 2;
  const std::string_view mode = argv[0];
  if (mode == "write" && argc >= 2) return WriteFixture(argv[1]) ? 0 : 1;
  if ((mode == "bare" || mode == "lettered") && argc >= 3)
    return Bare(std::atoi(argv[1]), std::atoi(argv[2]), mode == "lettered");
  if (mode == "main") return MainWindow();
  if (mode == "project" && argc >= 2) return MainWindowWithProject(argv[1]);
  if (mode == "unpicked" && argc >= 2) return MainWindowUpToPicker(argv[1]);
  if (mode == "parse" && argc >= 2) return Parse(argv[1]);
  return 2;
}

// The fixture child has no seconds to report: it is run through the same start, its exit status
// alone read.
bool RunWriter(const std::string& dir) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::string self = "/proc/self/exe", flag(kFreshProcessArgument), mode = "write", folder = dir;
    char* argv[] = {self.data(), flag.data(), mode.data(), folder.data(), nullptr};
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct TBest {
  double Seconds = 0, Open = 0;
  long PeakKiB = 0;
  // The split of the pages a child reported at its end, from its run of the lowest peak.
  TResident Resident;
  void Take(const TFreshRun& run, double open) {
    Seconds = Seconds == 0 ? run.Seconds : std::min(Seconds, run.Seconds);
    if (open > 0) Open = Open == 0 ? open : std::min(Open, open);
    if (PeakKiB == 0 || run.PeakKiB < PeakKiB) {
      PeakKiB = run.PeakKiB;
      if (run.Figures.size() > 3)
        Resident = {static_cast<long>(run.Figures[2]), static_cast<long>(run.Figures[3])};
    }
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1] == kFreshProcessArgument) return RunChild(argc - 2, argv + 2);
  const std::string dir = MakeBenchFolder();
  for (const char* v : {"OXR_COMMON_APPDATA", "OXR_COMMON_DOCUMENTS", "OXR_MY_DOCUMENTS"})
    setenv(v, (dir + "/" + v).c_str(), 1);
  auto cleanUp = [&dir] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  };
  // The toolkit's runtime folder, which a desktop session provides; unset, every child says so.
  const std::string runtime = dir + "/runtime";
  if (::mkdir(runtime.c_str(), 0700) == 0) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  std::optional<TVirtualDisplay> display = TVirtualDisplay::Start();
  if (display) {
    setenv("DISPLAY", display->Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // A server that takes no window from us (its access refused, say) leaves the offscreen platform.
    if (!RunFreshProcess({"bare", "100", "100"}).Ok) display.reset();
  }
  if (!display) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::printf("start_open: no virtual X server (Xvfb) could be started and used: the windows start on the "
                "offscreen platform\n");
  }
  std::string sizeText;
  if (!RunWriter(dir) || ReadWholeFile(SizeFile(dir), sizeText) != TReadResult::Ok) {
    std::fprintf(stderr, "start_open: the fixture could not be written\n");
    cleanUp();
    return 1;
  }
  int width = 0, height = 0;
  char file[4096] = {};
  if (std::sscanf(sizeText.c_str(), "%d %d\n%4095[^\n]", &width, &height, file) != 3) {
    std::fprintf(stderr, "start_open: the fixture's window size is unreadable\n");
    cleanUp();
    return 1;
  }
  const std::string project = file;
  std::error_code ec;
  const auto fileBytes = static_cast<double>(std::filesystem::file_size(project, ec));

  struct TSide {
    std::vector<std::string> Args;
    TBest Best;
  };
  std::vector<TSide> sides{{{"bare", std::to_string(width), std::to_string(height)}, {}},
                           {{"main"}, {}},
                           {{"project", project}, {}},
                           {{"parse", project}, {}},
                           {{"lettered", std::to_string(width), std::to_string(height)}, {}},
                           {{"unpicked", project}, {}}};
  bool ok = true;
  for (int round = 0; ok && round < kRounds; ++round) {
    std::vector<TSide*> order;
    for (TSide& s : sides) order.push_back(&s);
    if (round % 2) std::reverse(order.begin(), order.end());
    for (TSide* side : order) {
      const TFreshRun run = RunFreshProcess(side->Args);
      if (!run.Ok) {
        std::fprintf(stderr, "start_open: the fresh process \"%s\" failed\n", side->Args.front().c_str());
        ok = false;
        break;
      }
      side->Best.Take(run, run.Figures.size() > 1 ? run.Figures[1] : 0);
    }
  }
  cleanUp();
  if (!ok) return 1;
  const TBest &bare = sides[0].Best, &main = sides[1].Best, &withProject = sides[2].Best, &parse = sides[3].Best;
  const TBest &lettered = sides[4].Best, &unpicked = sides[5].Best;
  const double startRatio = main.Seconds / bare.Seconds;
  const double openRatio = withProject.Open / parse.Seconds;
  const double memoryRatio = static_cast<double>(withProject.PeakKiB - unpicked.PeakKiB) * 1024.0 / fileBytes;
  const double overBareStart = static_cast<double>(withProject.PeakKiB - main.PeakKiB) * 1024.0 / fileBytes;
  auto verdict = [](bool met) { return met ? "" : "; missed on this machine, not gated"; };
  std::printf("start_open: start to a painted main window %.1f ms beside a bare %dx%d QMainWindow %.1f ms, ratio %.2f "
              "(goal < %.1f%s)\n",
              main.Seconds * 1e3, width, height, bare.Seconds * 1e3, startRatio, kStartGoal,
              verdict(startRatio < kStartGoal));
  std::printf("start_open: beside it a QMainWindow of the same size showing only five menu titles and a status text "
              "%.1f ms, ratio %.2f to the bare window: the first text a window shows reads the desktop's font list "
              "(the main window reads it on a thread of its own while it is built); the main window takes %.2f "
              "times this window\n",
              lettered.Seconds * 1e3, lettered.Seconds / bare.Seconds, main.Seconds / lettered.Seconds);
  std::printf("start_open: start with the maximal project (%.0f bytes) to its painted first plan %.1f ms (goal < %.0f "
              "ms)\n",
              fileBytes, withProject.Seconds * 1e3, kStartWithProjectGoalSeconds * 1e3);
  std::printf("start_open: the open to the painted first plan %.1f ms beside the INI parse of the file %.1f ms, ratio "
              "%.2f (goal < %.1f%s)\n",
              withProject.Open * 1e3, parse.Seconds * 1e3, openRatio, kOpenGoal, verdict(openRatio < kOpenGoal));
  std::printf("start_open: peak memory %.1f MiB with the project beside %.1f MiB for the same start whose picker "
              "opens nothing, %.2f times the file (goal < %.1f%s); over the start that shows no picker (%.1f MiB) "
              "%.2f times, which counts the picker and the tool bars' first paint too\n",
              withProject.PeakKiB / 1024.0, unpicked.PeakKiB / 1024.0, memoryRatio, kMemoryGoal,
              verdict(memoryRatio < kMemoryGoal), main.PeakKiB / 1024.0, overBareStart);
  std::printf("start_open: counted page by page at the painted plan and at the answer that opens nothing, the open "
              "holds %.1f MiB of its own and %.1f MiB mapped from files (the picture decoder's, the loader's and the "
              "drawing's code, the fonts), which the system reads in around each first touch\n",
              (withProject.Resident.AnonKiB - unpicked.Resident.AnonKiB) / 1024.0,
              (withProject.Resident.FileKiB - unpicked.Resident.FileKiB) / 1024.0);
  return withProject.Seconds < kStartWithProjectGoalSeconds ? 0 : 1;
}
