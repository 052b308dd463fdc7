#pragma once
// The close query of the time windows, which write one side file on OK: the save question under the
// window's caption, the question before writing over an unclean file, and the message that names the
// file when the write failed (the window then stays open with its edits).
#include <functional>
#include <string>

#include "automation/SideFileClose.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"

// The presenter's close: ok in and out, the questions to ask, the failure's text.
using TPresenterClose = std::function<bool(bool& ok, const std::function<TSaveAnswer()>& askSave,
                                           const std::function<bool()>& askOverwrite, std::string* error)>;

// Runs close for the form's result, asking through the form's questions; a Yes to the save question
// turns the result into mrOk.
bool SideFileFormCloseQuery(TDialogForm& form, TQuestions& questions, TModalResult& result, const std::string& sideFile,
                            const TPresenterClose& close);
