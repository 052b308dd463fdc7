/*
 * Drives the message dialogs, the input box, the save-changes query and the line-break helper, and
 * checks their results, captions, focus and layout. A modal call blocks its caller, so a test
 * first arms an action with WhenModal or WhenModalOf and then makes the call. The action runs
 * inside the dialog's loop, copies what it sees into the test's locals and closes the dialog; the
 * comparisons follow once the call returns. An action that closed nothing would leave the test
 * waiting.
 */
#include "ui/forms/Frm_Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QScreen>
#include <QtTest/QTest>

#include "FormScreenshot.h"
#include "Frm_TestModal.h"
#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "ui/forms/Frm_InputBox.h"
#include "platform/FileIO.h"

namespace {

// Czech is language 1029 and English 1033. The program and data folders are test folders, so
// language files found or written there are the test's own.
std::unique_ptr<TLanguage> CzechLanguage() {
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  auto lang = std::make_unique<TLanguage>("", "", false);
  lang->SetProgramFolder(MakeTestDir("program"));
  lang->SetLanguage(1029);
  return lang;
}

std::unique_ptr<TLanguage> EnglishLanguage() {
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  auto lang = std::make_unique<TLanguage>("", "", false);
  lang->SetProgramFolder(MakeTestDir("program"));
  lang->SetLanguage(1033);
  return lang;
}

// Name only labels a failure; Close is the action run on the open dialog and must end it.
struct TCloseCase {
  const char* Name;
  TMsgDlgButtons Buttons;
  std::function<void(QWidget*)> Close;
  TModalResult Expected;
};

TEST(ConfirmDialog, ReturnsTheModalResultOfWhatClosedIt) {
  // Builds an action that keeps just the pointer to the name, which is enough because the names
  // are string literals.
  auto click = [](const char* name) {
    return [name](QWidget* w) { Child<QPushButton>(w, name)->click(); };
  };
  // Escape and the close box give mrCancel even for mbYesNo, which has no Cancel button, so a
  // caller that offers only Yes and No must still handle mrCancel.
  const TCloseCase cases[] = {
      {"Yes", mbYesNoCancel, click("Yes"), mrYes},
      {"No", mbYesNoCancel, click("No"), mrNo},
      {"Cancel", mbYesNoCancel, click("Cancel"), mrCancel},
      {"Escape", mbYesNoCancel, [](QWidget* w) { PressKey(w, Qt::Key_Escape); }, mrCancel},
      {"close box", mbYesNoCancel, [](QWidget* w) { w->close(); }, mrCancel},
      {"Escape without Cancel", mbYesNo, [](QWidget* w) { PressKey(w, Qt::Key_Escape); }, mrCancel},
      {"close box without Cancel", mbYesNo, [](QWidget* w) { w->close(); }, mrCancel},
      {"Enter is the default Yes", mbYesNoCancel, [](QWidget* w) { PressKey(w, Qt::Key_Return); }, mrYes},
  };
  for (const TCloseCase& c : cases) {
    WhenModal(c.Close);
    EXPECT_EQ(ConfirmDialog("Caption", "Question?", c.Buttons), c.Expected) << c.Name;
  }
}

TEST(ConfirmDialog, EmptyMessageAsksTheCzechSaveQuestionWithCzechButtons) {
  auto lang = CzechLanguage();
  QString message, title, yes, no, cancel;
  bool bold = false, wraps = false;
  int width = 0;
  // All values are copied out here, because the dialog is gone when ConfirmDialog returns.
  WhenModal([&](QWidget* w) {
    auto* d = static_cast<TfrmMessageDialog*>(w);
    title = d->windowTitle();
    message = d->Message->text();
    bold = d->Message->font().bold();
    wraps = d->Message->wordWrap();
    width = d->Message->width();
    yes = d->Button(mrYes)->text();
    no = d->Button(mrNo)->text();
    cancel = d->Button(mrCancel)->text();
    d->Button(mrNo)->click();
  });
  EXPECT_EQ(ConfirmDialog("frmEditor", "", mbYesNoCancel, lang.get()), mrNo);
  EXPECT_EQ(title, "frmEditor");
  EXPECT_EQ(message, QString::fromUtf8("Uložit změny?"));
  EXPECT_EQ(yes, "&Ano");
  EXPECT_EQ(no, "&Ne");
  EXPECT_EQ(cancel, QString::fromUtf8("Zrušit"));
  EXPECT_TRUE(bold);
  EXPECT_TRUE(wraps);
  EXPECT_EQ(width, 150);
}

TEST(ConfirmDialog, MissingQuestionKeyIsAddedWithTheDefault) {
  std::string program = MakeTestDir("program");
  ForceDirectories(program + "/lang");
  // The file has its section but no keys, and is written before SetLanguage reads it, so both the
  // question and the button captions are missing.
  ASSERT_TRUE(WriteFileAtomic(program + "/lang/1029_CSY.lng", "[GlobalLangItem]\r\n"));
  TLanguage lang("", "", false);
  lang.SetProgramFolder(program);
  ASSERT_TRUE(lang.SetLanguage(1029));
  QString message, yes;
  WhenModal([&](QWidget* w) {
    auto* d = static_cast<TfrmMessageDialog*>(w);
    message = d->Message->text();
    yes = d->Button(mrYes)->text();
    d->Button(mrCancel)->click();
  });
  EXPECT_EQ(ConfirmDialog("c", "", mbYesNoCancel, &lang), mrCancel);
  EXPECT_EQ(message, "ulozit?");
  EXPECT_EQ(yes, "&Yes");
  // A fresh ini object reads the file again, so the defaults must have reached the disk and not
  // just the language in memory. A key that is still missing would come back as "-".
  TMemIniFile onDisk(program + "/lang/1029_CSY.lng");
  EXPECT_EQ(onDisk.ReadString("GlobalLangItem", "textMSG_ComfirmOnFormCloseQuery", "-"), "ulozit?");
  EXPECT_EQ(onDisk.ReadString("GlobalLangItem", "btnYES", "-"), "&Yes");
}

TEST(ConfirmDialog, WithoutLanguageAsksTheDefaultQuestion) {
  QString message;
  WhenModal([&](QWidget* w) {
    message = static_cast<TfrmMessageDialog*>(w)->Message->text();
    PressKey(w, Qt::Key_Escape);
  });
  // Neither a language nor a button set is passed, so the question falls back to the built-in
  // default.
  EXPECT_EQ(ConfirmDialog("c", ""), mrCancel);
  EXPECT_EQ(message, "ulozit?");
}

TEST(CreateTranslatedMessageDialog, BuildsTheRequestedButtonsTranslatedAndDoesNotShow) {
  auto lang = EnglishLanguage();
  auto d = CreateTranslatedMessageDialog("Text", mtWarning, mbYes | mbNo | mbOK | mbCancel | mbRetry, lang.get());
  EXPECT_FALSE(d->isVisible());
  ASSERT_NE(d->findChild<QLabel*>("Message"), nullptr);
  EXPECT_EQ(d->Message->text(), "Text");
  std::vector<std::string> names;
  for (QPushButton* b : d->Buttons) names.push_back(b->objectName().toStdString());
  // The buttons come in the dialog's own order, which places OK after No and before Cancel.
  EXPECT_EQ(names, (std::vector<std::string>{"Yes", "No", "OK", "Cancel", "Retry"}));
  EXPECT_EQ(d->Button(mrCancel)->text(), "Cancel");
  EXPECT_EQ(d->Button(mrRetry)->text(), "&Retry");
  // The dialog that was inspected while hidden can still be run modally afterwards.
  WhenModal([](QWidget* w) { Child<QPushButton>(w, "Retry")->click(); });
  EXPECT_EQ(d->ShowModal(), mrRetry);
}

TEST(CreateTranslatedMessageDialog, IsNotTranslatedByControlNameEvenUnderATranslatedForm) {
  auto lang = EnglishLanguage();
  TDialogForm owner(nullptr, "frmOwner", lang.get());
  auto d = CreateTranslatedMessageDialog("Text", mtWarning, mbOK, lang.get(), &owner);
  // The owner has a language, but neither child takes it over: a null Language() keeps the form's
  // translation by control name away from texts that were already set by the caller.
  EXPECT_EQ(d->Language(), nullptr);
  TfrmInputBox box(&owner);
  EXPECT_EQ(box.Language(), nullptr);
}

TEST(CreateTranslatedMessageDialog, HelpDoesNotCloseTheDialog) {
  auto d = CreateTranslatedMessageDialog("Text", mtConfirmation, mbYesNo | mbHelp);
  WhenModal([](QWidget* w) {
    Child<QPushButton>(w, "Help")->click();
    const bool stillOpen = w->isVisible();
    // The answer carries the finding out of the loop: No is clicked only if the dialog was still
    // visible after Help, so mrNo below proves it stayed open.
    Child<QPushButton>(w, stillOpen ? "No" : "Yes")->click();
  });
  EXPECT_EQ(d->ShowModal(), mrNo);
}

TEST(InputBox, HasTheDesignedControlsAndItsDesignedSizeAsMinimum) {
  TfrmInputBox box;
  EXPECT_EQ(box.objectName(), "frmInputBox");
  box.lblInfoText->setText("Prompt");
  // Shown without a modal loop, so that the layout is done before sizes and positions are read.
  box.show();
  EXPECT_GE(box.width(), 304);
  EXPECT_GE(box.height(), 129);
  EXPECT_EQ(box.minimumSize(), box.maximumSize());  // a fixed frame
  EXPECT_GE(box.lblInfoText->height(), 41);
  EXPECT_LT(box.lblInfoText->geometry().bottom(), box.edtEdit->geometry().top());
  EXPECT_GE(box.btnOK->width(), 113);
  EXPECT_LT(box.btnOK->geometry().right(), box.btnCancel->geometry().left());
  // The form's own notion of the default button and Qt's must agree, hence both checks.
  EXPECT_EQ(box.DefaultButton(), box.btnOK);
  EXPECT_TRUE(box.btnOK->isDefault());
  EXPECT_FALSE(box.btnCancel->isDefault());
}

TEST(InputBox, CancelAfterEditingGivesFalseAndTheEditedText) {
  std::string text = "old";
  WhenModal([](QWidget* w) {
    Child<QLineEdit>(w, "edtEdit")->setText("edited");
    Child<QPushButton>(w, "btnCancel")->click();
  });
  EXPECT_FALSE(ShowInputBox("Title", "Prompt", text));
  // The text is written back even on Cancel, so a caller must look at the return value before
  // using it.
  EXPECT_EQ(text, "edited");
}

TEST(InputBox, EnterInTheEditClosesWithOkAndEscapeWithCancel) {
  std::string text = "Projekt";
  QString shown;
  // The edit starts with the caller's text, and Return is sent to the edit itself, so the key has
  // to reach the default button from there.
  WhenModal([&](QWidget* w) {
    auto* edit = Child<QLineEdit>(w, "edtEdit");
    shown = edit->text();
    edit->setText("Projekt 2");
    PressKey(edit, Qt::Key_Return);
  });
  EXPECT_TRUE(ShowInputBox("Title", "Name", text));
  EXPECT_EQ(shown, "Projekt");
  EXPECT_EQ(text, "Projekt 2");
  WhenModal([](QWidget* w) { PressKey(Child<QLineEdit>(w, "edtEdit"), Qt::Key_Escape); });
  // This second run starts from "Projekt 2", the text the first one left.
  EXPECT_FALSE(ShowInputBox("Title", "Name", text));
}

TEST(InputBox, EmptyCaptionsComeFromTheLanguage) {
  auto english = EnglishLanguage();
  auto czech = CzechLanguage();
  // Empty captions are taken from the language, or are the English words without one; in the last
  // row the given captions win over the Czech ones.
  struct {
    TGlobalTextProvider* Language;
    std::string Ok, Cancel;
    const char* ExpectedOk;
    const char* ExpectedCancel;
  } cases[] = {
      {english.get(), "", "", "OK", "Cancel"},
      {czech.get(), "", "", "OK", "Zrušit"},
      {nullptr, "", "", "OK", "Cancel"},
      {czech.get(), "Ano", "Ne", "Ano", "Ne"},
  };
  for (const auto& c : cases) {
    QString ok, cancel;
    WhenModal([&](QWidget* w) {
      ok = Child<QPushButton>(w, "btnOK")->text();
      cancel = Child<QPushButton>(w, "btnCancel")->text();
      // The close box counts as Cancel, so ShowInputBox returns false in all four cases.
      w->close();
    });
    std::string text;
    EXPECT_FALSE(ShowInputBox("t", "p", text, c.Ok, c.Cancel, c.Language));
    EXPECT_EQ(ok, QString::fromUtf8(c.ExpectedOk));
    EXPECT_EQ(cancel, QString::fromUtf8(c.ExpectedCancel));
  }
}

}  // namespace

namespace {

// Acts on the modal widget of kind T once it is the active one (a question over a modal form).
template <class T>
void WhenModalOf(std::function<void(T*)> action, int triesLeft = 200) {
  // The type decides which window is meant: while the form itself is active, a poll for the
  // message dialog keeps waiting until the question opens over it. 200 tries at 10 ms give about
  // two seconds, after which the poll ends without an error.
  QTimer::singleShot(10, [action, triesLeft] {
    if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget()))
      action(w);
    else if (triesLeft > 0)
      WhenModalOf<T>(action, triesLeft - 1);
  });
}

// A form that puts SaveChangesQuery behind a counter, so that a test can tell how often a question
// was due. Modified is read through a lambda at the moment of closing, so it can be set after
// construction.
struct TfrmEditor : TDialogForm {
  bool Modified = true;
  int Asked = 0;
  TfrmEditor() : TDialogForm(nullptr, "frmEditorQuery") {
    setWindowTitle("Editor");
    SetOnCloseQuery([query = SaveChangesQuery(this, [this] { return Modified; }, nullptr), this](TModalResult& r) {
      // Counted before the query runs, because the query may change r: the answer Yes turns
      // mrCancel into mrOk.
      if (r != mrOk && Modified) ++Asked;
      return query(r);
    });
  }
};

TEST(SaveChangesQuery, YesClosesAsOkNoAsItWasCancelKeepsTheForm) {
  // In the Cancel row the first Escape asks and the form stays. The second Escape asks again and
  // is answered No, so the form closes with mrCancel after 2 questions.
  struct {
    const char* Answer;
    bool Modified;
    TModalResult Expected;
    int Questions;
  } cases[] = {
      {"Yes", true, mrOk, 1},
      {"No", true, mrCancel, 1},
      {"Cancel", true, mrCancel, 2},  // kept open; the second Escape is answered No
      {"unmodified: no question", false, mrCancel, 0},
  };
  for (const auto& c : cases) {
    TfrmEditor form;
    form.Modified = c.Modified;
    std::string title;
    WhenModalOf<TfrmEditor>([&](TfrmEditor* f) {
      // Armed before Escape is pressed, as the question blocks inside that key press. The
      // unmodified case arms nothing, since no question will come.
      if (c.Modified)
        WhenModalOf<TfrmMessageDialog>([&, f](TfrmMessageDialog* d) {
          title = d->windowTitle().toStdString();
          d->findChild<QPushButton*>(c.Answer)->click();
          // The follow-up is queued and not run here, because this code is still inside the
          // question that is being closed.
          if (std::string(c.Answer) == "Cancel")
            QTimer::singleShot(0, [f] {
              EXPECT_TRUE(f->isVisible());
              // Again armed first, then the key, for the second question.
              WhenModalOf<TfrmMessageDialog>([](TfrmMessageDialog* d2) { d2->Button(mrNo)->click(); });
              PressKey(f, Qt::Key_Escape);
            });
        });
      PressKey(f, Qt::Key_Escape);
    });
    EXPECT_EQ(form.ShowModal(), c.Expected) << c.Answer;
    EXPECT_EQ(form.Asked, c.Questions) << c.Answer;
    // The question carries the form's window title, "Editor", and not its object name. Without a
    // question the title was not collected.
    if (c.Modified) {
      EXPECT_EQ(title, "Editor") << c.Answer;
    }
  }
}

TEST(SaveChangesQuery, OkClosesWithoutAQuestion) {
  TfrmEditor form;
  // Modified is still true here, so it is the result mrOk alone that skips the question.
  WhenModal([&](QWidget*) { form.SetModalResult(mrOk); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.Asked, 0);
}

}  // namespace

// Enter answers the button that has the focus; the default Yes only while no button has it.
TEST(ConfirmDialog, EnterAnswersTheFocusedButton) {
  struct TFocusCase {
    const char* Name;
    TMsgDlgButtons Buttons;
    const char* Focus;  // null: the focus stays where the dialog put it
    int Key;
    TModalResult Expected;
  } const cases[] = {
      {"Yes/No, focus on Yes", mbYesNo, "Yes", Qt::Key_Return, mrYes},
      {"Yes/No, focus on No", mbYesNo, "No", Qt::Key_Return, mrNo},
      {"Yes/No, focus on No, keypad Enter", mbYesNo, "No", Qt::Key_Enter, mrNo},
      {"Yes/No/Cancel, focus on Yes", mbYesNoCancel, "Yes", Qt::Key_Return, mrYes},
      {"Yes/No/Cancel, focus on No", mbYesNoCancel, "No", Qt::Key_Return, mrNo},
      {"Yes/No/Cancel, focus on Cancel", mbYesNoCancel, "Cancel", Qt::Key_Return, mrCancel},
      {"Yes/No/Cancel, focus where the dialog put it", mbYesNoCancel, nullptr, Qt::Key_Return, mrYes},
  };
  for (const TFocusCase& c : cases) {
    WhenModal([&c](QWidget* w) {
      if (c.Focus) {
        // From the keyboard, as the user gets there: Tab until the button has the focus.
        auto* target = Child<QPushButton>(w, c.Focus);
        // Six steps are enough to go round the three buttons, and the limit ends the loop if the
        // target cannot be reached; the check below then reports it.
        for (int i = 0; i < 6 && FocusIn(w) != target; ++i) QTest::keyClick(w, Qt::Key_Tab);
        EXPECT_EQ(FocusIn(w), target) << c.Name;
      }
      // The key goes to the widget that has the focus, as a real key press would. Keypad Enter is
      // a key of its own and comes with the keypad modifier.
      QTest::keyClick(FocusIn(w), static_cast<Qt::Key>(c.Key), c.Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    });
    EXPECT_EQ(ConfirmDialog("Caption", "Question?", c.Buttons), c.Expected) << c.Name;
  }
}

TEST(ConfirmDialog, TheQuestionWithTheFocusOnNoIsPictured) {
  auto lang = CzechLanguage();
  WhenModal([](QWidget* w) {
    auto* no = Child<QPushButton>(w, "No");
    for (int i = 0; i < 6 && FocusIn(w) != no; ++i) QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_EQ(FocusIn(w), no);
    EXPECT_FALSE(SaveScreenshot(w, "question_focus_no").empty());
    QTest::keyClick(no, Qt::Key_Return);
  });
  EXPECT_EQ(ConfirmDialog("Smazat projekt", "Smazat projekt?", mbYesNo, lang.get()), mrNo);
}

TEST(ShowMessageBox, ALongTextWithoutBlanksWrapsInsideTheScreen) {
  auto lang = EnglishLanguage();
  // The run of 300 letters gives word wrap no place to break, so the box would grow as wide as the
  // line if no break points were added.
  const std::string path = "/home/installer/Documents/OXR/Projects/" + std::string(300, 'h');
  const std::string text = path + ": the folder cannot be created: File name too long";
  QRect box, screen;
  int lines = 0;
  WhenModal([&](QWidget* w) {
    auto* d = static_cast<TfrmMessageDialog*>(w);
    box = d->frameGeometry();
    screen = d->screen()->availableGeometry();
    // The label's height in whole lines; at least 4 are expected, which shows that the text
    // wrapped.
    lines = d->Message->height() / d->Message->fontMetrics().lineSpacing();
    // The break points are zero-width spaces, U+200B. Taken out again, they must leave the exact
    // text; text() returns a copy, so the label is not changed.
    EXPECT_EQ(d->Message->text().remove(QChar(0x200B)).toStdString(), text);
    EXPECT_FALSE(SaveScreenshot(w, "error_wrapped").empty());
    d->Button(mrOk)->click();
  });
  ShowMessageBox(nullptr, text, true, lang.get());
  // The width may take up to three quarters of the usable screen, for example 768 of 1024 pixels.
  EXPECT_LE(box.width(), screen.width() * 3 / 4) << box.width();
  EXPECT_GE(lines, 4);
}

TEST(WithLineBreaks, BreaksLongRunsOnlyAndKeepsTheText) {
  EXPECT_EQ(WithLineBreaks("Delete project?"), "Delete project?");
  const QString run = QString(100, 'x');
  const QString broken = WithLineBreaks(run, 40);
  // 100 characters with a limit of 40 split into 40, 40 and 20, which needs two breaks.
  EXPECT_EQ(broken.count(QChar(0x200B)), 2);
  // Works on a copy, because remove() edits the string in place.
  EXPECT_EQ(QString(broken).remove(QChar(0x200B)), run);
  // A path breaks after a separator once its run is a quarter of the longest.
  EXPECT_EQ(WithLineBreaks("/a/bbbb", 40), "/a/bbbb");
  // A quarter of 40 is 10. The run up to this slash is longer than that, so a break follows it,
  // while the runs in "/a/bbbb" above are too short.
  EXPECT_EQ(WithLineBreaks("aaaaaaaaaaaa/bbbb", 40), QString("aaaaaaaaaaaa/") + QChar(0x200B) + "bbbb");
}
