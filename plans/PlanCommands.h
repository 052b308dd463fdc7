#pragma once
// The plan list's work on files, without a window: the next free plan key, a plan's picture as
// shown, deleting and duplicating a plan's two files, clearing its objects and rewriting the
// project's plan list. Every failure names the file and the reason.
#include <QImage>
#include <QSize>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plans/PlanObject.h"

class TMemIniFile;

// "PLAN1", or the first "PLAN%i" the project's "PLANS" does not hold (compared without case).
std::string NextPlanKey(const TMemIniFile& project);

struct TPlanPicture {
  QImage Image;
  // The plan whose picture is shown: the key itself, or the plan it borrows the picture from.
  std::string ShownKey;
  // The picture file read, empty for a plain area.
  std::string Path;
  // A picture file that exists but could not be read, named with the reason; the plan then shows
  // the plain area.
  std::string Error;
};

// The picture the plan shows: its own, or the one it borrows ("ImageFromPlan", with a plain
// "ImageFromPlanName"; another name is refused and read from nowhere), or with "OnlyColor" or no
// picture file a plain area of "BkColor", as large as PlainPlanArea gives.
TPlanPicture LoadPlanPicture(const std::string& projectDir, const std::string& key, const TMemIniFile& plan,
                             QSize plainArea);
// The project's "PlanWidth" x "PlanHeight" (800 x 600 without a project).
QSize PlainPlanArea(const TMemIniFile* project);

// What showing a plan reads from disk: its settings file and the picture that file chooses, and
// the objects the file lists when they were asked for.
struct TPlanFiles {
  std::string Key;
  std::unique_ptr<TMemIniFile> Ini;
  TPlanPicture Picture;
  // Read (ReadPlanObjects) beside other work when ObjectsRead, with what the reading reported.
  bool ObjectsRead = false;
  TPlanObjects Objects;
  std::vector<std::string> ObjectMessages;
};
// Reads the plan's settings file (one that cannot be read is empty, with its load error) and its
// picture. It touches nothing but those files, so it may run beside other work on the project.
TPlanFiles ReadPlanFiles(const std::string& projectDir, const std::string& key, QSize plainArea);
// Its first half: the settings file alone, the picture left empty for LoadPlanPicture.
TPlanFiles ReadPlanSettings(const std::string& projectDir, const std::string& key);

// Deletes the plan's picture and settings file (in whatever case they are spelt); false with a
// message for each file that stays.
bool DeletePlanFiles(const std::string& projectDir, const std::string& key, std::vector<std::string>& messages);
// Copies the plan's picture and settings file, as they are on disk, to the new key's names.
bool DuplicatePlanFiles(const std::string& projectDir, const std::string& fromKey, const std::string& toKey,
                        std::vector<std::string>& messages);
// Removes every object section the "OBJECTS" values name and "OBJECTS" itself; "SETUP" stays.
void ClearAllPlanObjects(TMemIniFile& plan);
// Writes "PLANS" anew: each (key, caption) in this order.
void RewritePlansSection(TMemIniFile& project, const std::vector<std::pair<std::string, std::string>>& plans);

// The plans the plan setup dialog offers to borrow a picture from: those with a picture file, in
// the plan list's order (index into plans), and the entry of the key (without case; -1: none).
struct TPlanPictureChoice {
  std::vector<std::pair<std::string, int>> Entries;  // caption, plan index
  int Chosen = -1;
};
TPlanPictureChoice PlanPictureChoices(const std::string& projectDir,
                                      const std::vector<std::pair<std::string, std::string>>& plans,
                                      const std::string& key);
