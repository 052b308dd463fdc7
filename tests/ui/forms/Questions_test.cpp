/*
 * Puts the two sources of answers through the same kinds of question: one opens real modal
 * dialogs, the other replies from a script prepared beforehand. For the dialogs, each test hands
 * WhenModal a callback before it asks, because the call returns only once its dialog has closed;
 * the callback presses, types or closes in the user's place. The scripted answers are queued first
 * and used up in the order of the questions.
 */
#include "ui/forms/Questions.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "FileDialogChoice.h"
#include "Frm_TestModal.h"
#include "ScriptedQuestions.h"
#include "TestEnvironment.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/Frm_InputBox.h"

namespace {

// ASSERT_NE returns from this helper alone: a missing button is reported by name, but the calling
// test carries on.
void PressButton(QWidget* dialog, const char* name) {
  auto* button = Child<QPushButton>(dialog, name);
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

}  // namespace

// The program's questions are the modal dialogs: a user's press is the answer.
TEST(QtQuestions, EachQuestionIsAModalDialogAnsweredByItsButtons) {
  TQtQuestions questions(nullptr);
  QWidget owner;
  owner.setWindowTitle(QStringLiteral("Owner"));

  // Copied out while the dialog is open, because the window is reachable only inside the callback.
  QString title;
  WhenModal([&](QWidget* w) {
    title = w->windowTitle();
    PressButton(w, "Yes");
  });
  EXPECT_TRUE(questions.Confirm(&owner, "Delete?"));
  EXPECT_EQ(title.toStdString(), "Owner") << "under the owner's caption";
  WhenModal([](QWidget* w) { w->close(); });
  EXPECT_FALSE(questions.Confirm(&owner, "Delete?")) << "the close box is No";

  WhenModal([](QWidget* w) { PressButton(w, "No"); });
  EXPECT_EQ(questions.Ask(&owner, "Save?", mbYesNoCancel, "Caption"), mrNo);

  WhenModal([&](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "proposed");
    edit->setText(QStringLiteral("typed"));
    static_cast<TfrmInputBox*>(w)->btnOK->click();
  });
  // The text goes in as the proposal and comes back as the answer, so one variable checks both
  // directions.
  std::string text = "proposed";
  EXPECT_TRUE(questions.AskText(&owner, "Name", text));
  EXPECT_EQ(text, "typed");

  bool told = false;
  WhenModal([&](QWidget* w) {
    told = true;
    PressButton(w, "OK");
  });
  questions.Tell(&owner, "Done", false);
  EXPECT_TRUE(told);
}

TEST(QtQuestions, AFileIsPickedWithItsFilterAndACancelledDialogPicksNothing) {
  TQtQuestions questions(nullptr);
  const std::string dir = MakeTestDir("questions_pick");
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->selectNameFilter(QStringLiteral("CSV (*.csv)"));
    ChooseInFileDialog(*dialog, QString::fromStdString(dir + "/out.csv"));
    // accept() is protected in QFileDialog but public in QDialog, hence the cast to the base
    // class.
    static_cast<QDialog*>(dialog)->accept();
  });
  const auto pick = questions.PickFile(nullptr, {TFilePickKind::Save, "Export", dir + "/proposed", "Text|*.txt|CSV|*.csv"});
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->File(), dir + "/out.csv");
  // Filters count from 1: of the two caption and pattern pairs, CSV is the second.
  EXPECT_EQ(pick->FilterIndex, 2);

  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(questions.PickFile(nullptr, {TFilePickKind::Open, "Open", dir, "Text|*.txt"}));
}

// The scripted questions answer in order and record what was asked, so a window test sees both.
TEST(ScriptedQuestions, AnswersInOrderAndRecordsEveryQuestion) {
  TScriptedQuestions q;
  q.Yes().Press(mrCancel).Type("name").Choose("/tmp/x.csv", 2);
  EXPECT_TRUE(q.Confirm(nullptr, "one"));
  EXPECT_EQ(q.Ask(nullptr, "two", mbYesNoCancel), mrCancel);
  std::string text;
  EXPECT_TRUE(q.AskText(nullptr, "three", text));
  EXPECT_EQ(text, "name");
  q.Tell(nullptr, "told", true);
  const auto pick = q.PickFile(nullptr, {TFilePickKind::Save, {}, "/tmp/proposed"});
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->FilterIndex, 2);
  EXPECT_TRUE(q.AllAnswered());
  // Four answers but five records: Tell needs no answer and is still recorded.
  ASSERT_EQ(q.Asked.size(), 5u);
  EXPECT_EQ(q.Asked[3].Text, "told");
  EXPECT_TRUE(q.Asked[3].Error);
  EXPECT_EQ(q.Asked[4].Text, "/tmp/proposed");
}
