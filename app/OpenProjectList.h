#pragma once
// What the project picker shows and selects, without a window: the project files under the
// common documents' Projects folder, their captions in name order, the selection, the first-letter
// jump and the guarded delete.
#include <string>
#include <vector>

#include "deploy/ProjectsFolder.h"

struct TProjectEntry {
  std::string File;     // full path of the project file
  std::string Caption;  // SETUP/NAME, else the file's name
};

class TOpenProjectList {
 public:
  // Collects the project files outside hidden folders, sorts them by caption (letters without case, stable) and selects
  // lastProject when it is among them, else the first.
  void Setup(const std::string& lastProject);

  const std::vector<TProjectEntry>& Entries() const { return FEntries; }
  const std::string& LastProject() const { return FLastProject; }
  int SelectedIndex() const { return FSelected; }
  const std::string& SelectedCaption() const { return FSelectedCaption; }
  const std::string& SelectedFile() const { return FSelectedFile; }
  // Open, delete and backup need a project.
  bool HasProjects() const { return !FEntries.empty(); }

  // Applies the selection of a button; an index outside the list empties it.
  void Select(int index);
  // A typed character: the first project, from the top, whose caption begins with it (letters
  // without case); -1 and no change when none does.
  int SelectByKey(char key);

  // The project files in the selected project's folder, for the question that names them; empty
  // when the folder may not be deleted.
  std::vector<std::string> FilesToDelete() const;
  // Empties the selected project's folder into the Trash and refills the list. Refused (false)
  // for the Projects folder itself and for a folder outside it.
  bool DeleteSelected();

 private:
  std::vector<TProjectEntry> FEntries;
  std::string FLastProject;
  int FSelected = -1;
  std::string FSelectedCaption;
  std::string FSelectedFile;
};
