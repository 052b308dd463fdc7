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
  static TWindowOpeners openers;
  return openers;
}

TEventsManagerResult OpenEventsManager(QWidget* owner, TGlobalTextProvider* language,
                                       const TEventsManagerRequest& request) {
  const auto& open = WindowOpeners().OpenEventsManager;
  if (!open) {
    ShowNotAvailable(owner, language);
    return {mrCancel, {}};
  }
  return open(owner, request);
}

TWeekProgramChoice OpenWeekPrograms(QWidget* owner, const std::string& preselectedGuid,
                                    std::optional<uint32_t> kindFilter, TGlobalTextProvider* language) {
  const auto& open = WindowOpeners().OpenWeekPrograms;
  if (!open) {
    ShowNotAvailable(owner, language);
    return {};
  }
  return open(owner, preselectedGuid, kindFilter);
}

void OpenTimeActions(QWidget* owner, TGlobalTextProvider* language, const TTimeActionsRequest& request) {
  const auto& open = WindowOpeners().OpenTimeActions;
  if (!open) {
    ShowNotAvailable(owner, language);
    return;
  }
  open(owner, request);
}

bool ConfirmRemotePLC(const std::string& address) {
  const auto& confirm = WindowOpeners().ConfirmRemotePLC;
  return confirm ? confirm(address) : false;
}
