#include "ui/automation/SideFileCloseQuery.h"

#include "common/TextProvider.h"
#include "lang/Fce_language.h"
#include "ui/forms/Frm_Dialogs.h"

bool SideFileFormCloseQuery(TDialogForm& form, TModalResult& result, const std::string& sideFile,
                            const TPresenterClose& close) {
  bool ok = result == mrOk;
  const std::string caption = form.windowTitle().toStdString();
  std::string error;
  const bool closes = close(
      ok,
      [&] {
        switch (ConfirmDialog(caption, "", mbYesNoCancel, form.Language(), &form)) {
          case mrYes: return TSaveAnswer::Yes;
          case mrNo: return TSaveAnswer::No;
          default: return TSaveAnswer::Cancel;
        }
      },
      [&] {
        const std::string question = GlobalTextOr(form.Language(), GlobalKey("textMSG_OverwriteUncleanFile"),
                                                  "The file could not be read as written. Write over it?");
        return ConfirmDialog(caption, question + " " + sideFile, mbYesNo, form.Language(), &form) == mrYes;
      },
      &error);
  if (!closes) {
    if (!error.empty()) ShowMessageBox(&form, error, true, form.Language());
    return false;
  }
  if (ok) result = mrOk;
  return true;
}
