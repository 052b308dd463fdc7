#pragma once
// The close of an editor that writes one side file on OK: the save question after edits, the
// question before writing over a file that was not read as written, and the write itself, whose
// failure keeps the editor open with its edits.
#include <functional>
#include <string>

enum class TSaveAnswer { Yes, No, Cancel };

struct TSideFileQuestions {
  std::function<TSaveAnswer()> AskSave;
  std::function<bool()> AskOverwrite;
};

// Whether the editor may close. ok: closed with OK (a Yes to the save question turns it true).
// With ok, write runs after AskOverwrite agreed to replace an unclean file; it answers an empty
// text or the reason it failed, which then names the file in *error and keeps the editor open.
bool SideFileCloseQuery(bool modified, bool& fileUnclean, bool& ok, const TSideFileQuestions& ask,
                        const std::string& fileName, const std::function<std::string()>& write, std::string* error);
