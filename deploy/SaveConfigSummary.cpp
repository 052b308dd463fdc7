/*
 * Turns the result of a run into one message text, and reads the program build's log for its
 * warnings. The outcome decides first between no text, the bare messages and a full report, whose
 * headline then follows from the result's flags. Titled lists are appended after that, and an
 * empty list leaves no title behind. The run calls BuildWarnings after a successful build, and
 * those lines come back here through the result's Warnings.
 */
#include "deploy/SaveConfigSummary.h"

#include <fstream>
#include <vector>

#include "platform/CodePage.h"

namespace {
std::string Text(TGlobalTextProvider* texts, const char* key, const char* def) { return GlobalTextOr(texts, key, def); }

void AddList(std::string& text, const std::string& title, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  text += "\n\n" + title;
  for (const std::string& l : lines) text += "\n" + l;
}
}  // namespace

std::string SaveConfigSummary(const TSaveConfigResult& r, TGlobalTextProvider* texts) {
  if (r.Outcome == TSaveConfigOutcome::NotConnected || r.Outcome == TSaveConfigOutcome::Declined) return {};
  if (r.Outcome == TSaveConfigOutcome::Busy) {
    std::string text;
    for (const std::string& m : r.Messages) text += (text.empty() ? "" : "\n") + m;
    return text;
  }
  std::string text;
  if (r.Ok) {
    text = r.Messages.empty()
               ? Text(texts, GlobalKey("textMSG_SaveConfigDone"), "The configuration was saved into the controller.")
               : Text(texts, GlobalKey("textMSG_SaveConfigNotes"), "The configuration was saved into the controller, but:");
    for (const std::string& m : r.Messages) text += "\n" + m;
  } else {
    // Tested before Generated, as a run cancelled after the upload has both flags set.
    if (r.Cancelled)
      text = Text(texts, GlobalKey("textMSG_SaveConfigCancelled"), "Saving the configuration was cancelled.");
    else if (r.Generated)
      text = Text(texts, GlobalKey("textMSG_SaveConfigPartly"),
                  "The program was uploaded into the controller, but not everything was written:");
    else
      text = Text(texts, GlobalKey("textMSG_SaveConfigFailed"), "The configuration was not saved into the controller:");
    for (const std::string& m : r.Messages) text += "\n" + m;
    std::vector<std::string> written, missing;
    const std::pair<bool, std::pair<const char*, const char*>> steps[] = {
        {r.Generated, {GlobalKey("textMSG_SaveConfigStepProgram"), "the controller program"}},
        {r.Exported, {GlobalKey("textMSG_SaveConfigStepExport"), "the SCADA export files"}},
        {r.WebMade, {GlobalKey("textMSG_SaveConfigStepWeb"), "the web pages"}},
        {r.FileStoreWritten, {GlobalKey("textMSG_SaveConfigStepFileStore"), "the project in the controller's file store"}}};
    for (const auto& [done, name] : steps) (done ? written : missing).push_back(Text(texts, name.first, name.second));
    AddList(text, Text(texts, GlobalKey("textMSG_SaveConfigWritten"), "Written:"), written);
    AddList(text, Text(texts, GlobalKey("textMSG_SaveConfigNotWritten"), "Not written:"), missing);
  }
  AddList(text, Text(texts, GlobalKey("textMSG_SaveConfigWarnings"), "Warnings of the program build:"), r.Warnings);
  return text;
}

std::vector<std::string> BuildWarnings(const std::string& configLog) {
  std::vector<std::string> out;
  // A log that cannot be opened gives an empty list, as the first getline fails.
  std::ifstream in(configLog, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("[W]", 0) != 0) continue;
    // The search starts behind the three characters of the mark: "[W]  Unused" gives 5, the "U". A
    // line with nothing but spaces after the mark is dropped.
    const std::size_t text = line.find_first_not_of(' ', 3);
    if (text == std::string::npos) continue;
    out.push_back(AnsiToUtf8(line.substr(text)).Text);
  }
  return out;
}
