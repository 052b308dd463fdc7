/*
 * Runs another area's window through a set of functions that is filled in elsewhere. Each entry
 * point has two forms: the short one passes on the shared set, the long one takes a set from its
 * caller, which may be null, and does the work. It tests the set and then the member, and either
 * calls the opener or answers as if nothing had been chosen. The openers of windows also show a
 * message in that case; the confirmation just answers no.
 */
#include "ui/forms/WindowOpeners.h"

#include "common/TextProvider.h"
#include "ui/forms/Frm_Dialogs.h"

namespace {
void ShowNotAvailable(QWidget* owner, TGlobalTextProvider* language) {
  ShowMessageBox(owner,
                 GlobalTextOr(language, "textMSG_WindowNotAvailable", "This window is not available in this version."),
                 false, language);
}
}  // namespace

TWindowOpeners& WindowOpeners() {
  // Built at the first call, so the set can be used from wherever the program first needs it,
  // whatever order its files are initialised in.
  static TWindowOpeners openers;
  return openers;
}

TEventsManagerResult OpenEventsManager(QWidget* owner, TGlobalTextProvider* language,
                                       const TEventsManagerRequest& request) {
  return OpenEventsManager(&WindowOpeners(), owner, language, request);
}

TEventsManagerResult OpenEventsManager(const TWindowOpeners* openers, QWidget* owner, TGlobalTextProvider* language,
                                       const TEventsManagerRequest& request) {
  // The pointer is tested before the member is read; calling an empty std::function would throw
  // std::bad_function_call.
  if (!openers || !openers->OpenEventsManager) {
    ShowNotAvailable(owner, language);
    // mrCancel, not the struct's default mrNone: the caller sees a window that closed without
    // saving.
    return {mrCancel, {}};
  }
  return openers->OpenEventsManager(owner, request);
}

TWeekProgramChoice OpenWeekPrograms(QWidget* owner, const std::string& preselectedGuid,
                                    std::optional<uint32_t> kindFilter, TGlobalTextProvider* language) {
  return OpenWeekPrograms(&WindowOpeners(), owner, preselectedGuid, kindFilter, language);
}

TWeekProgramChoice OpenWeekPrograms(const TWindowOpeners* openers, QWidget* owner, const std::string& preselectedGuid,
                                    std::optional<uint32_t> kindFilter, TGlobalTextProvider* language) {
  if (!openers || !openers->OpenWeekPrograms) {
    ShowNotAvailable(owner, language);
    return {};
  }
  return openers->OpenWeekPrograms(owner, preselectedGuid, kindFilter);
}

void OpenTimeActions(QWidget* owner, TGlobalTextProvider* language, const TTimeActionsRequest& request) {
  OpenTimeActions(&WindowOpeners(), owner, language, request);
}

void OpenTimeActions(const TWindowOpeners* openers, QWidget* owner, TGlobalTextProvider* language,
                     const TTimeActionsRequest& request) {
  if (!openers || !openers->OpenTimeActions) {
    ShowNotAvailable(owner, language);
    return;
  }
  openers->OpenTimeActions(owner, request);
}

bool ConfirmRemotePLC(const std::string& address) { return ConfirmRemotePLC(&WindowOpeners(), address); }

bool ConfirmRemotePLC(const TWindowOpeners* openers, const std::string& address) {
  // False stands for a null set, an empty member and a refusal alike, so the caller need not tell
  // them apart.
  return openers && openers->ConfirmRemotePLC ? openers->ConfirmRemotePLC(address) : false;
}
