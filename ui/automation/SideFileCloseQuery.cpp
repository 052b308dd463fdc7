/*
 * Adapts a presenter's close to a form: it supplies the two questions as callbacks, reports a
 * failure's text and hands the outcome back to the caller.
 */
#include "ui/automation/SideFileCloseQuery.h"

#include "common/TextProvider.h"
#include "lang/Fce_language.h"

bool SideFileFormCloseQuery(TDialogForm& form, TQuestions& questions, TModalResult& result, const std::string& sideFile,
                            const TPresenterClose& close) {
  bool ok = result == mrOk;
  const std::string caption = form.windowTitle().toStdString();
  std::string error;
  const bool closes = close(
      ok,
      [&] {
        switch (questions.Ask(&form, "", mbYesNoCancel, caption)) {
          case mrYes: return TSaveAnswer::Yes;
          case mrNo: return TSaveAnswer::No;
          default: return TSaveAnswer::Cancel;
        }
      },
      [&] {
        const std::string question = GlobalTextOr(form.Language(), GlobalKey("textMSG_OverwriteUncleanFile"),
                                                  "The file could not be read as written. Write over it?");
        return questions.Confirm(&form, question + " " + sideFile, caption);
      },
      &error);
  if (!closes) {
    // An empty error means the close was refused with nothing to report, so the window stays open
    // without a message.
    if (!error.empty()) questions.Tell(&form, error, true);
    return false;
  }
  // When ok ends false the result stays as the caller passed it.
  if (ok) result = mrOk;
  return true;
}
