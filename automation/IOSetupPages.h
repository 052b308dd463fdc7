#pragma once
// The page tree of the IO editor as data: the nine main pages, the sub-pages of the six page
// controls that have them, which point list a page shows, the page remembered for the way back,
// and the Ctrl+Shift shortcuts. The window maps these to its tab widgets.
#include <optional>

enum class TIOMainPage { Inputs, Outputs, Heating, Tamik, Alarm, System, GSM, Keypads, RoomControl };
inline constexpr int kIOMainPageCount = 9;

// Sub-page indices in tab order.
enum TInputsPage { tsVstupy = 0, tsInputsAI, tsTeplomery, tsCardReaders };
enum TOutputsPage { tsVystupy = 0, tsOsvetleni };
enum TTamikPage { tsTamikHlas = 0, tsTamikIR, tsTamikOsvetleni };
enum TAlarmPage { tsAlarmArea51 = 0, tsAlarmGroup, tsAlarmUsers, tsAlarmSetup };
enum TSystemPage { tsCounters = 0, tsTimers, tsSystemEvents };
enum TGSMPage { tsTelNumbers = 0, tsSMSOut, tsSMSIn, tsActiveSMS, tsGSMSetup, tsGSMMonitor };

// The eight point lists.
enum class TPointList { None, Inputs, AnalogInputs, Thermometers, CardReaders, Outputs, Lighting, Counters, Timers };

// Whether the main page has a sub-page control (Heating, Keypads and RoomControl have none).
bool HasSubPages(TIOMainPage page);

// What is shown: the main page and the active sub-page of every page control.
struct TIOPageView {
  TIOMainPage Main = TIOMainPage::Inputs;
  int Sub[kIOMainPageCount] = {};
  int SubOf(TIOMainPage page) const { return Sub[static_cast<int>(page)]; }
  int& SubOf(TIOMainPage page) { return Sub[static_cast<int>(page)]; }
};

// The point list of the page shown, None for pages without one.
TPointList ShownPointList(const TIOPageView& view);

// The page to return to with Ctrl+Shift+Backspace.
struct TPageMemory {
  std::optional<TIOMainPage> PreviousPage;
  std::optional<int> PreviousSubPage;
  // Records the page shown; the sub-page only for the pages whose sub-page the way back restores
  // (and the system page).
  void RememberPage(const TIOPageView& view);
};

// A shortcut key: digits 1-5 and Backspace.
enum class TShortcutKey { Key1, Key2, Key3, Key4, Key5, Backspace };

// Applies the shortcut to the view, with Ctrl and Shift both held; false when nothing changes (the
// target tab hidden, nothing remembered). Keys 1-5 remember the page first.
bool ApplyShortcut(TIOPageView& view, TPageMemory& memory, TShortcutKey key, bool inputsVisible, bool outputsVisible);
