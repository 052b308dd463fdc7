/*
 * Turns an escaped exception into a text, an exit code and an optional message box.
 */
#include "app/StartupErrors.h"

#include <cstdio>
#include <exception>

#include "platform/Log.h"
#include "ui/forms/Frm_Dialogs.h"

int RunReportingErrors(const std::function<int()>& run, const std::function<void(const std::string& text)>& report) {
  std::string text;
  try {
    return run();
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  // Covers both a thrown object that is no std::exception and one whose what() is empty.
  if (text.empty()) text = "unknown error";
  std::fprintf(stderr, "OXR: %s\n", text.c_str());
  LogMessage("WinMain", "catch::" + text);
  // Called last, so stderr and the log are served before a box waits.
  if (report) report(text);
  return kStartupFailed;
}

void ShowStartupError(const std::string& text) {
  // The languages may be what failed: the box has the standard captions.
  auto box = CreateTranslatedMessageDialog(text, mtError, mbOK);
  box->setWindowTitle("OXR");
  (void)box->ShowModal();
}
