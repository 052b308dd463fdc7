#pragma once
// The questions of a window answered from a script a test wrote beforehand, each answer used once
// in order, with a record of everything asked. A question the script has no answer for, or an
// answer of another kind than the question, fails the test and is answered No / Cancel.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/forms/Questions.h"

class TScriptedQuestions : public TQuestions {
 public:
  enum class TKind { Confirm, Ask, Tell, AskText, PickFile };
  struct TAsked {
    TKind Kind;
    std::string Text;     // the question, message, prompt, or the file dialog's start
    bool Error = false;   // Tell
    TFileRequest File;    // PickFile
    std::string Proposal; // AskText: the text proposed
    TMsgDlgButtons Buttons = 0;  // Ask
  };

  TScriptedQuestions& Yes() { return Push({TKind::Confirm, true}); }
  TScriptedQuestions& No() { return Push({TKind::Confirm, false}); }
  TScriptedQuestions& Press(TModalResult result) { return Push({TKind::Ask, false, result}); }
  TScriptedQuestions& Type(std::string text) { return Push({TKind::AskText, false, mrOk, std::move(text)}); }
  TScriptedQuestions& CancelText() { return Push({TKind::AskText, false, mrCancel}); }
  TScriptedQuestions& Choose(std::string file, int filterIndex = 1) {
    return Push({TKind::PickFile, false, mrOk, {}, TFilePick{{std::move(file)}, filterIndex}});
  }
  TScriptedQuestions& ChooseMany(std::vector<std::string> files) {
    return Push({TKind::PickFile, false, mrOk, {}, TFilePick{std::move(files), 1}});
  }
  TScriptedQuestions& CancelFile() { return Push({TKind::PickFile, false, mrCancel}); }
  // From now on every Ask is answered with this, whatever else is scripted (a test to which the
  // window's questions with buttons all mean the same).
  TScriptedQuestions& PressAlways(TModalResult result) {
    FAlways = result;
    return *this;
  }

  std::vector<TAsked> Asked;
  bool AllAnswered() const { return FAnswers.empty(); }
  // The texts asked or told of one kind, in order.
  std::vector<std::string> Texts(TKind kind) const {
    std::vector<std::string> out;
    for (const TAsked& a : Asked)
      if (a.Kind == kind) out.push_back(a.Text);
    return out;
  }

  bool Confirm(QWidget*, const std::string& text, const std::string& = {}) override {
    Asked.push_back({TKind::Confirm, text});
    const auto a = Next(TKind::Confirm, text);
    return a && a->Yes;
  }
  TModalResult Ask(QWidget*, const std::string& text, TMsgDlgButtons buttons, const std::string& = {}) override {
    Asked.push_back({TKind::Ask, text, false, {}, {}, buttons});
    if (FAlways) return *FAlways;
    const auto a = Next(TKind::Ask, text);
    return a ? a->Result : mrCancel;
  }
  void Tell(QWidget*, const std::string& text, bool error) override { Asked.push_back({TKind::Tell, text, error}); }
  bool AskText(QWidget*, const std::string& prompt, std::string& text, const std::string& = {}) override {
    Asked.push_back({TKind::AskText, prompt, false, {}, text});
    const auto a = Next(TKind::AskText, prompt);
    if (!a || a->Result != mrOk) return false;
    text = a->Text;
    return true;
  }
  std::optional<TFilePick> PickFile(QWidget*, const TFileRequest& request) override {
    Asked.push_back({TKind::PickFile, request.Start, false, request});
    const auto a = Next(TKind::PickFile, request.Start);
    if (!a || a->Result != mrOk) return std::nullopt;
    return a->File;
  }

 private:
  struct TAnswer {
    TKind Kind;
    bool Yes = false;
    TModalResult Result = mrOk;
    std::string Text;
    TFilePick File;
  };
  TScriptedQuestions& Push(TAnswer a) {
    FAnswers.push_back(std::move(a));
    return *this;
  }
  std::optional<TAnswer> Next(TKind kind, const std::string& text) {
    if (FAnswers.empty()) {
      ADD_FAILURE() << "a question no answer was scripted for: " << text;
      return std::nullopt;
    }
    TAnswer a = std::move(FAnswers.front());
    FAnswers.pop_front();
    if (a.Kind != kind) {
      ADD_FAILURE() << "the answer scripted next is for another kind of question than: " << text;
      return std::nullopt;
    }
    return a;
  }
  std::deque<TAnswer> FAnswers;
  std::optional<TModalResult> FAlways;
};
