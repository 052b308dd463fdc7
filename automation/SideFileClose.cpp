/*
 * Settles a close request in order: the save question, the overwrite question, then the write.
 */
#include "automation/SideFileClose.h"

bool SideFileCloseQuery(bool modified, bool& fileUnclean, bool& ok, const TSideFileQuestions& ask,
                        const std::string& fileName, const std::function<std::string()>& write, std::string* error) {
  if (!ok && modified) {
    const TSaveAnswer answer = ask.AskSave ? ask.AskSave() : TSaveAnswer::No;
    if (answer == TSaveAnswer::Cancel) return false;
    ok = answer == TSaveAnswer::Yes;
  }
  if (!ok) return true;
  if (fileUnclean && ask.AskOverwrite && !ask.AskOverwrite()) {
    // Taking ok back makes the next close of a modified editor ask about saving again; a failed
    // write does the same.
    ok = false;
    return false;
  }
  const std::string reason = write ? write() : std::string();
  if (!reason.empty()) {
    if (error) *error = fileName + ": " + reason;
    ok = false;
    return false;
  }
  fileUnclean = false;
  return true;
}
