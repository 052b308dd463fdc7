#pragma once
// The questions a window asks its user. The windows ask only through this, so that the program
// answers them with modal dialogs and a test with answers it scripted beforehand, and no window
// can be left with a question nobody answers.
#include <optional>
#include <string>
#include <vector>

#include "ui/forms/FormTypes.h"

class QWidget;
class TGlobalTextProvider;

enum class TFilePickKind { Open, OpenMany, Save, Folder };

// A file dialog's request. Filter is written "Text|*.ext", several pairs joined by "|".
struct TFileRequest {
  TFilePickKind Kind = TFilePickKind::Open;
  std::string Caption;  // empty: the owner's title
  std::string Start;    // the proposed file or the folder to start in
  std::string Filter;
  // Save: no question of our own when the chosen file exists (the caller asks, or appends).
  bool NoOverwriteQuestion = false;
};

// The files chosen (one, or several for OpenMany) and the 1-based filter the user chose (0: none).
struct TFilePick {
  std::vector<std::string> Files;
  int FilterIndex = 0;
  const std::string& File() const { return Files.front(); }
};

class TQuestions {
 public:
  virtual ~TQuestions() = default;
  // Yes or No under the caption (empty: the owner's title); Escape and the close box are No.
  virtual bool Confirm(QWidget* owner, const std::string& text, const std::string& caption = {}) = 0;
  // The question with the buttons given; the modal result of the button pressed (mrCancel for
  // Escape and the close box).
  virtual TModalResult Ask(QWidget* owner, const std::string& text, TMsgDlgButtons buttons,
                           const std::string& caption = {}) = 0;
  // A message with OK: the error icon or the information icon.
  virtual void Tell(QWidget* owner, const std::string& text, bool error) = 0;
  // A line of text; true with OK. text holds the proposal and receives the answer.
  virtual bool AskText(QWidget* owner, const std::string& prompt, std::string& text,
                       const std::string& caption = {}) = 0;
  // A file or folder; nothing when the user cancelled.
  virtual std::optional<TFilePick> PickFile(QWidget* owner, const TFileRequest& request) = 0;
};

// The program's questions: the translated modal dialogs of ui/forms and Qt's file dialogs.
class TQtQuestions : public TQuestions {
 public:
  explicit TQtQuestions(TGlobalTextProvider* language) : FLanguage(language) {}
  bool Confirm(QWidget* owner, const std::string& text, const std::string& caption = {}) override;
  TModalResult Ask(QWidget* owner, const std::string& text, TMsgDlgButtons buttons,
                   const std::string& caption = {}) override;
  void Tell(QWidget* owner, const std::string& text, bool error) override;
  bool AskText(QWidget* owner, const std::string& prompt, std::string& text, const std::string& caption = {}) override;
  std::optional<TFilePick> PickFile(QWidget* owner, const TFileRequest& request) override;

 private:
  TGlobalTextProvider* FLanguage;
};
