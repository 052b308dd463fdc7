#pragma once
// A window with one member of each kind: assigned by the program, with a fallback, with an
// initializer, private, and one that only a test would fill.
#include <functional>
#include <string>

class TfrmProbe : public TForm {
 public:
  std::function<void()> AssignedByProgram;
  // Fallback: the window's own question while it is empty.
  std::function<bool(const std::string& question)> WithFallback;
  std::function<bool(const std::string& question)> SharingTheFallback;

  std::function<int()> Initialized = [] { return 1; };
  std::function<void(const std::string& text,
                     bool error)> OnlyTestsFill;

 private:
  std::function<void()> FOwn;
};
