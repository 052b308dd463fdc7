#pragma once
// The whole web visualisation of a project: the fixed files, the image library, the company
// picture, the publication file when the caller has a fresh one, and one page per plan plus the
// user events, alarms and heating pages the project asks for.
#include <future>
#include <string>
#include <vector>

#include "deploy/web/WebMaker.h"
#include "deploy/web/WebProject.h"

struct TWebSetResult {
  // The new folder replaced the old one. When false the old folder stays as it was.
  bool Written = false;
  // What stopped the run, or what could not be written: file and reason.
  std::vector<TWebFileFailure> Failures;
  // What was left out without stopping the run (a damaged plan picture, a file name that is not a
  // plain name): file and reason.
  std::vector<TWebFileFailure> Notes;
};

// The fixed files of every page set: resource name below "web/" and file in the folder.
struct TWebFixedFile {
  const char* Resource;
  const char* File;
};
const std::vector<TWebFixedFile>& WebFixedFiles();

// The message of a run: the failed title and each failure, or the notes title and each note
// ("file: reason" a line); empty when there is nothing to say.
std::string WebSetReport(const TWebSetResult& result, const std::string& failedTitle, const std::string& notesTitle);

// Builds the page set in a fresh folder beside webFolder and swaps it in whole, so that a failed
// run leaves the previous set in place. publicationFile: the SCADA publication file the caller
// has just written, copied into the set as "oxr.pub"; empty for none. oldSetRemoval, when given,
// takes the deletion of the replaced set, which then goes on while the caller carries on.
TWebSetResult MakeWebPageSet(const TWebProject& project, const std::string& webFolder,
                             const std::string& publicationFile, std::future<void>* oldSetRemoval = nullptr);
