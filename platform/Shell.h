#pragma once
// Opening documents, folders and URLs with the desktop's handler (xdg-open, started with an argument
// vector, never through a shell). Tests install their own handler.
#include <functional>
#include <string>

using TShellOpenHandler = std::function<bool(const std::string& target)>;
void SetShellOpenHandler(TShellOpenHandler handler);  // empty: xdg-open

// True when the handler was started.
bool ShellOpen(const std::string& target);
