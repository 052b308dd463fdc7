#pragma once
// The start-up steps that need no window: the single-instance lock, the log file's size limit, the
// command-line switches and the debug key chord.
#include <memory>
#include <string>
#include <vector>

// The running program file (for its version and build time).
std::string ProgramPath();

// Sets the program-wide switches (common/Globals.h) from the arguments, the program path
// included; each is compared without letter case, and an argument only containing a switch text
// sets nothing. The argument after "/CTO" is its value (100 when missing or not a whole number)
// and is then scanned like any other.
void ScanCommandLine(const std::vector<std::string>& args);

// The log file is begun anew when it has grown above 1 MiB; true when it was deleted.
constexpr unsigned kLogFileLimit = 1048576;
bool TrimLogFile(const std::string& path);

// What the keyboard holds at start: the debug chord is Ctrl, the left Shift and Alt together.
class TKeyboardState {
 public:
  virtual ~TKeyboardState() = default;
  virtual bool DebugChordHeld() const = 0;
};

// Reads the X11 keymap of the display in $DISPLAY (libX11 loaded at run time); without a display
// or the library nothing is held.
std::unique_ptr<TKeyboardState> MakeSystemKeyboardState();

// Keys held as X11 key symbols (XK_Shift_L 0xFFE1, XK_Shift_R 0xFFE2, XK_Control_L 0xFFE3,
// XK_Control_R 0xFFE4, XK_Alt_L 0xFFE9, XK_Alt_R 0xFFEA): the chord test on its own.
bool IsDebugChord(const std::vector<unsigned long>& heldKeySyms);
