#pragma once
// A failure while the program starts is never silent: it goes to the log and stderr, into a
// message box when the application object exists, and the program ends with a non-zero code.
#include <functional>
#include <string>

// Exit code of a start that failed.
constexpr int kStartupFailed = 1;

// Runs the start-up and the message loop; an exception that escapes is reported through report
// and gives kStartupFailed. Otherwise the result of run.
int RunReportingErrors(const std::function<int()>& run, const std::function<void(const std::string& text)>& report);

// The box for such a failure: the error icon, the text and an OK button.
void ShowStartupError(const std::string& text);
