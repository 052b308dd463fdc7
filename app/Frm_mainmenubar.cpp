// The main window's menu bar and the icons and fitting of its command tool bars.
#include <QActionGroup>
#include <QMenuBar>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>

#include "app/Frm_main.h"
#include "app/StyleIcon.h"

namespace {
// The button that opens what does not fit (Qt's own name for it).
QToolButton* OverflowButton(QToolBar* bar) { return bar->findChild<QToolButton*>("qt_toolbar_ext_button"); }

void CloseOverflow(QToolBar* bar) {
  if (QToolButton* b = OverflowButton(bar); b && b->isChecked()) b->click();
}
}  // namespace

void TfrmMain::BuildMenuBar() {
  AddCommand("actModeManager", "Manager");
  AddCommand("actModeDesign", "Designer");
  auto* modes = new QActionGroup(this);
  for (const char* n : {"actModeManager", "actModeDesign"}) {
    Command(n)->setCheckable(true);
    modes->addAction(Command(n));
  }
  Command("actModeManager")->setChecked(true);

  NEW_CONTROL(miRidiciSystem, this, "Controller");
  for (const char* n : {"actConnect", "actDisConnect", "", "mniPLC_RUN_NoLang", "mniPLC_HALT_NoLang", "",
                        "actSaveConfigToSYS", "actLogView", "actShowMonitor", "actIOLog", "actShowWebBrowser", "",
                        "mniErrors"}) {
    if (*n)
      miRidiciSystem->addAction(Command(n));
    else
      miRidiciSystem->addSeparator();
  }
  NEW_CONTROL(miZobrazeni, this, "View");
  for (const char* n : {"actModeManager", "actModeDesign", "", "actMakeWeb", "", "actPlansDel", "actDuplicatePlan",
                        "actClearAllObjects", "actObjectAdd", "actObjectDel"}) {
    if (*n)
      miZobrazeni->addAction(Command(n));
    else
      miZobrazeni->addSeparator();
  }
  for (QMenu* m : {miProjekt, miNastaveni, miRidiciSystem, miZobrazeni, miNapoveda}) menuBar()->addMenu(m);
  // F10 opens the first menu, as desktops do; Alt with a menu's letter opens that one.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(f10, &QShortcut::activated, this, [this] {
    const QList<QAction*> menus = menuBar()->actions();
    if (!menus.isEmpty()) menuBar()->setActiveAction(menus.first());
  });
}

void TfrmMain::BuildCommandBars() {
  struct Icon {
    const char* command;
    const char* theme;
    QStyle::StandardPixmap fallback;
  };
  const Icon icons[] = {
      {"actSpravceZarizeni", "computer", QStyle::SP_ComputerIcon},
      {"actSystemSetup", "preferences-system", QStyle::SP_FileDialogDetailedView},
      {"actProjectOption", "document-properties", QStyle::SP_FileDialogInfoView},
      {"actIOSetup", "network-wired", QStyle::SP_DriveNetIcon},
      {"actShowEventManager", "view-list-details", QStyle::SP_FileDialogListView},
      {"actSaveConfigToSYS", "document-send", QStyle::SP_DialogSaveButton},
      {"actTimeActionSetup", "alarm-symbolic", QStyle::SP_BrowserReload},
      {"actTimeProgramsSetup", "x-office-calendar", QStyle::SP_FileDialogContentsView},
      {"actLogView", "text-x-generic", QStyle::SP_MessageBoxInformation},
      {"actShowMonitor", "utilities-system-monitor", QStyle::SP_DesktopIcon},
      {"actIOLog", "document-open-recent", QStyle::SP_DirIcon},
      {"actShowWebBrowser", "web-browser", QStyle::SP_DirLinkIcon},
      {"actConnect", "network-connect", QStyle::SP_DialogYesButton},
      {"actDisConnect", "network-disconnect", QStyle::SP_DialogNoButton},
      {"mniPLC_RUN_NoLang", "media-playback-start", QStyle::SP_MediaPlay},
      {"mniPLC_HALT_NoLang", "media-playback-stop", QStyle::SP_MediaStop},
      {"actProjectNew", "document-new", QStyle::SP_FileIcon},
      {"actProjectOpen", "document-open", QStyle::SP_DialogOpenButton},
      {"actProjectSave", "document-save", QStyle::SP_DialogSaveButton},
  };
  for (const Icon& i : icons) Command(i.command)->setIcon(LazyThemeIcon(this, i.theme, i.fallback));

  // The manager/designer switch follows its menu entries and they follow it.
  connect(Command("actModeManager"), &QAction::triggered, btnSetModeManager, [this] { btnSetModeManager->setChecked(true); });
  connect(Command("actModeDesign"), &QAction::triggered, btnSetModeDesign, [this] { btnSetModeDesign->setChecked(true); });
  connect(btnSetModeManager, &QToolButton::toggled, Command("actModeManager"), &QAction::setChecked);
  connect(btnSetModeDesign, &QToolButton::toggled, Command("actModeDesign"), &QAction::setChecked);

  // What the overflow shows closes once a command is chosen from it, and on Escape.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setEnabled(false);
  for (QToolBar* bar : {tlbToolBar, tlbSwitchMD, tlbDesignMode}) {
    connect(bar, &QToolBar::actionTriggered, this, [bar] { CloseOverflow(bar); });
    if (QToolButton* overflow = OverflowButton(bar))
      connect(overflow, &QToolButton::toggled, escape, [this, escape] {
        bool open = false;
        for (QToolBar* b : {tlbToolBar, tlbSwitchMD, tlbDesignMode})
          if (QToolButton* o = OverflowButton(b)) open = open || o->isChecked();
        escape->setEnabled(open);
      });
  }
  connect(escape, &QShortcut::activated, this, [this] {
    for (QToolBar* b : {tlbToolBar, tlbSwitchMD, tlbDesignMode}) CloseOverflow(b);
  });
}

void TfrmMain::FitCommandToolBars() {
  // A hidden row is fitted when it is shown: its texts are not measured for nothing at the start.
  if (!tlbToolBar || tlbToolBar->isHidden()) return;
  // Measuring the row with its texts shapes every text and lays the row out twice: it is measured
  // again only when its font or the texts of the commands it shows changed.
  QString key = tlbToolBar->font().key();
  for (const QAction* a : tlbToolBar->actions())
    if (a->isVisible()) key += QChar(u'\n') + (a->isSeparator() ? QStringLiteral("-") : a->iconText());
  if (key != FCommandRowKey) {
    tlbToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FCommandRowTextWidth = tlbToolBar->sizeHint().width();
    FCommandRowKey = std::move(key);
  }
  const int beside = FCommandRowTextWidth + (tlbSwitchMD->isHidden() ? 0 : tlbSwitchMD->sizeHint().width());
  tlbToolBar->setToolButtonStyle(beside > width() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  TWindowForm::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) FitCommandToolBars();
}
