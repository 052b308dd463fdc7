/*
 * Page navigation of the IO editor worked out on a TIOPageView alone, without touching a widget.
 * Every main page keeps its own active sub-page, so the point list depends on the main page and on
 * the sub-page stored for it. ApplyShortcut changes the view in place, and TPageMemory holds one
 * step of the way back, which has to be recorded before the view moves.
 */
#include "automation/IOSetupPages.h"

bool HasSubPages(TIOMainPage page) {
  return page != TIOMainPage::Heating && page != TIOMainPage::Keypads && page != TIOMainPage::RoomControl;
}

TPointList ShownPointList(const TIOPageView& view) {
  const int sub = view.SubOf(view.Main);
  switch (view.Main) {
    case TIOMainPage::Inputs:
      switch (sub) {
        case tsVstupy: return TPointList::Inputs;
        case tsInputsAI: return TPointList::AnalogInputs;
        case tsTeplomery: return TPointList::Thermometers;
        case tsCardReaders: return TPointList::CardReaders;
        default: return TPointList::None;
      }
    case TIOMainPage::Outputs:
      return sub == tsVystupy ? TPointList::Outputs : sub == tsOsvetleni ? TPointList::Lighting : TPointList::None;
    case TIOMainPage::System:
      return sub == tsCounters ? TPointList::Counters : sub == tsTimers ? TPointList::Timers : TPointList::None;
    default: return TPointList::None;
  }
}

void TPageMemory::RememberPage(const TIOPageView& view) {
  PreviousPage = view.Main;
  // A page not listed leaves the earlier PreviousSubPage standing, so the reader must check
  // PreviousPage before using it.
  switch (view.Main) {
    case TIOMainPage::Inputs:
    case TIOMainPage::Outputs:
    case TIOMainPage::Tamik:
    case TIOMainPage::Alarm:
    case TIOMainPage::System: PreviousSubPage = view.SubOf(view.Main); break;
    default: break;
  }
}

bool ApplyShortcut(TIOPageView& view, TPageMemory& memory, TShortcutKey key, bool inputsVisible, bool outputsVisible) {
  // Without a sub value the target page keeps the sub-page it last had. The constant true lets a
  // hidden tab short-circuit to false in the cases below, before anything is remembered.
  auto go = [&](TIOMainPage page, std::optional<int> sub) {
    memory.RememberPage(view);
    view.Main = page;
    if (sub) view.SubOf(page) = *sub;
    return true;
  };
  switch (key) {
    case TShortcutKey::Key1: return inputsVisible && go(TIOMainPage::Inputs, tsTeplomery);
    case TShortcutKey::Key2: return inputsVisible && go(TIOMainPage::Inputs, tsVstupy);
    case TShortcutKey::Key3: return outputsVisible && go(TIOMainPage::Outputs, tsOsvetleni);
    case TShortcutKey::Key4: return outputsVisible && go(TIOMainPage::Outputs, tsVystupy);
    case TShortcutKey::Key5: return go(TIOMainPage::Heating, std::nullopt);
    case TShortcutKey::Backspace: {
      if (!memory.PreviousPage) return false;
      // Going back does not remember the page being left, so a second Backspace leads to the same
      // page again.
      const TIOMainPage back = *memory.PreviousPage;
      view.Main = back;
      const bool withSub = back == TIOMainPage::Inputs || back == TIOMainPage::Outputs || back == TIOMainPage::Tamik ||
                           back == TIOMainPage::Alarm;
      if (withSub && memory.PreviousSubPage) view.SubOf(back) = *memory.PreviousSubPage;
      return true;
    }
  }
  return false;
}
