#pragma once
// The project picker: one button a stored project, new, restore from the controller, delete,
// backup and restore of a backup file. It never opens a project; its modal result says what to do.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <string>

#include "app/OpenProjectList.h"
#include "platform/Archive.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TfrmOpenProject : public TDialogForm {
  Q_OBJECT

 public:
  TfrmOpenProject(QWidget* owner, const TWindowContext& context);

  // Fills the list and preselects the last project (also after delete and restore).
  void Setup(const std::string& lastProject);
  // The first showing in a program run has no close box; closing it all the same asks whether to
  // quit the program (a cancel then means quit).
  void SetCloseBox(bool closeBox);

  const TOpenProjectList& List() const { return FList; }
  const std::string& SelectedFile() const { return FList.SelectedFile(); }

  // The file dialogs (empty when cancelled) and the name box, asked through the context's questions.
  std::string ChooseBackupTarget(const std::string& proposed);
  std::string ChooseBackupSource();
  bool AskProjectName(std::string& name);
  // The project the main window has open (empty when none) and its closing, which asks to save as
  // closing does and is false when the project stays open: a restore onto or a delete of that
  // project's folder closes it first, or is refused.
  std::string OpenProjectFile;
  std::function<bool()> CloseOpenProject;
  // The most a restore may unpack (the program's settings).
  uint64_t MaxRestoreSize = TUnpackLimits::DefaultMaxTotalSize;
  // Messages and questions, through the context's questions.
  void ShowMessage(const std::string& text, bool error);
  TModalResult Ask(const std::string& text, TMsgDlgButtons buttons);

  QListWidget* btngrpProjekty = nullptr;
  QPushButton* btnOpenProject = nullptr;
  QPushButton* btnNewProject = nullptr;
  QPushButton* btnLoadFromPLC = nullptr;
  QPushButton* btnDeleteProject = nullptr;
  QPushButton* btnBackupProject = nullptr;
  QPushButton* btnRestoreBackupProject = nullptr;
  // What a backup or restore is doing while it runs.
  QLabel* lblStatus_NoLang = nullptr;

  void btnDeleteProjectClick();
  void btnBackupProjectClick();
  void btnRestoreBackupProjectClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TQuestions& FQuestions;
  void Refill();
  std::string Text(const char* key, const char* def);
  // Whether the folder holding file is the open project's; then that project is closed first.
  bool CloseIfOpen(const std::string& file);
  void ShowStatus(const std::string& text);

  TOpenProjectList FList;
  bool FCloseBox = false;
};
