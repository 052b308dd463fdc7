/*
 * Start-up helpers that work before any window exists. ScanCommandLine writes straight into the
 * global switches, so code that depends on them has to run after it. The keyboard check turns the
 * X server's key bitmap into a list of key symbols and leaves the decision to IsDebugChord, which
 * needs no display.
 */
#include "app/Startup.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "common/Globals.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
constexpr unsigned long kShiftL = 0xFFE1, kShiftR = 0xFFE2, kControlL = 0xFFE3, kControlR = 0xFFE4,
                        kAltL = 0xFFE9, kAltR = 0xFFEA;

// One switch text, the global it sets and the value it writes; two texts may share a global, as
// /VELETRH and /NOVELETRH do.
struct TFlagSwitch {
  const char* Text;
  uint8_t* Flag;
  uint8_t Value;
};

// Reads the keymap through a libX11 loaded at run time, so the program needs no X11 to build or
// start elsewhere.
class TX11KeyboardState : public TKeyboardState {
 public:
  bool DebugChordHeld() const override {
    if (!std::getenv("DISPLAY")) return false;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    using TOpen = void* (*)(const char*);
    using TClose = int (*)(void*);
    using TQuery = int (*)(void*, char[32]);
    using TKeycode = unsigned char (*)(void*, unsigned long);
    auto open = reinterpret_cast<TOpen>(dlsym(lib, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<TClose>(dlsym(lib, "XCloseDisplay"));
    auto query = reinterpret_cast<TQuery>(dlsym(lib, "XQueryKeymap"));
    auto keycode = reinterpret_cast<TKeycode>(dlsym(lib, "XKeysymToKeycode"));
    bool held = false;
    // All four functions must be found before any is called; otherwise the answer is "not held".
    if (open && closeDisplay && query && keycode) {
      if (void* display = open(nullptr)) {
        char keys[32] = {};
        query(display, keys);
        std::vector<unsigned long> down;
        for (unsigned long sym : {kShiftL, kShiftR, kControlL, kControlR, kAltL, kAltR}) {
          const unsigned code = keycode(display, sym);
          // The keymap has one bit per key code: code 50 is bit 2 of byte 6. Code 0 means the
          // keyboard has no key for that symbol.
          if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) down.push_back(sym);
        }
        held = IsDebugChord(down);
        // The connection is closed while the library is still loaded; dlclose comes last.
        closeDisplay(display);
      }
    }
    dlclose(lib);
    return held;
  }
};
}  // namespace

std::string ProgramPath() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

void ScanCommandLine(const std::vector<std::string>& args) {
  const TFlagSwitch switches[] = {
      {"/NOBACKUP", &NoBackup, 1},         {"/NEWLANG", &NewLangMode, 1},
      {"/NOSPLASHSCREEN", &NoSplashScreen, 1}, {"/DEBUG", &DebugMode, 1},
      {"/USEHARDMAP", &UseHardMap, 1},     {"/VELETRH", &TradeFairMode, 1},
      {"/NOVELETRH", &TradeFairMode, 0},   {"/H&D", &HDMode, 1},
      {"/NOSYSBUTTON", &NoSysButton, 1},   {"/ENABLEFLASHCU", &EnableFlashCU, 1},
      {"/PAVREL", &PavrelMode, 1},         {"/SHOWCOMMDEBUG", &ShowCommDebug, 1},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    // The whole table is tried for each argument and later arguments overwrite earlier ones:
    // "/VELETRH /NOVELETRH" leaves TradeFairMode at 0.
    for (const auto& s : switches)
      if (SameText(args[i], s.Text)) *s.Flag = s.Value;
    if (SameText(args[i], "/CTO")) {
      std::optional<long long> v;
      if (i + 1 < args.size()) v = ParseInt(Trim(args[i + 1]));
      // The range is checked before narrowing, so 3000000000 gives 100 instead of a wrapped
      // number; zero and negative values are taken as they are.
      RefreshIntervalMs = (v && *v >= INT32_MIN && *v <= INT32_MAX) ? static_cast<int32_t>(*v) : 100;
    }
  }
}

bool TrimLogFile(const std::string& path) {
  // Not through the 32-bit file length: a log past 4 GiB must not read as small.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A missing file sets ec and counts as nothing to trim; a log of exactly the limit stays.
  if (ec || size <= kLogFileLimit) return false;
  return unlink(path.c_str()) == 0;
}

bool IsDebugChord(const std::vector<unsigned long>& held) {
  auto has = [&held](unsigned long sym) { return std::find(held.begin(), held.end(), sym) != held.end(); };
  // Either Ctrl and either Alt will do, but Shift must be the left one; other keys in the list do
  // not matter.
  return (has(kControlL) || has(kControlR)) && has(kShiftL) && (has(kAltL) || has(kAltR));
}

std::unique_ptr<TKeyboardState> MakeSystemKeyboardState() { return std::make_unique<TX11KeyboardState>(); }
