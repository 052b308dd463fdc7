#pragma once
// The program as it is put together: a main window opened on a project on disk and connected to
// the virtual controller through its connection dialog. Tests give it nothing but the answers to
// its questions and drive its widgets as a user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "app/Frm_openproject.h"
#include "ui/forms/Questions.h"
#include "common/FileOperations.h"
#include "deploy/ProjectsFolder.h"
#include "automation/Timeprograms.h"
#include "common/Globals.h"
#include "model/DeviceList.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Tick.h"
#include "tests/app/ConnectToController.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

// Runs the action on the first modal window of the class that becomes active, from inside its own
// event loop; gives up after half a minute (a loaded machine may take seconds to show a window
// that waits on the controller) so that a missing window fails the test instead of hanging it.
constexpr int kModalTries = 3000;
inline void WhenModalOf(const char* className, std::function<void(QWidget*)> action, int triesLeft = kModalTries) {
  QTimer::singleShot(triesLeft == kModalTries ? 0 : 10, [className, action, triesLeft] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->inherits(className)) {
      action(w);
    } else if (triesLeft > 0) {
      WhenModalOf(className, action, triesLeft - 1);
    } else {
      ADD_FAILURE() << "no " << className << " was shown";
      if (w) w->close();
    }
  });
}

class ComposedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenGlobalIni();
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    ProjectDir = ProjectsFolder() + "Composed/";
    ASSERT_TRUE(ForceDirectories(ProjectDir));
  }
  void TearDown() override {
    if (Main) {
      Main->actDisConnectExecute();
      Main->hide();
    }
    Main.reset();
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    GlobalIni.reset();
  }

  // The project's files: its plan with the objects (INI lines of their sections), its bus units
  // (type, address on master 0, line 0) and time programs.
  void WriteProject(const std::string& objects, const std::vector<std::pair<int, int>>& units = {},
                    const TTimeProgList* programs = nullptr) {
    QImage picture(1200, 900, QImage::Format_RGB32);
    picture.fill(QColor(230, 240, 250));
    ASSERT_TRUE(picture.save(QString::fromStdString(ProjectDir + "PLAN1.jpg"), "JPG"));
    ASSERT_TRUE(WriteFileAtomic(ProjectDir + "PLAN1.oxrp", "[SETUP]\r\n" + objects));
    ASSERT_TRUE(WriteFileAtomic(ProjectDir + "project.oxrm", "[SETUP]\r\nNAME=Composed\r\n[PLANS]\r\nPLAN1=Ground\r\n"));
    {
      TMemIniFile ini(ProjectDir + "project.oxrm");
      TDeviceList list;
      list.Load(&ini, nullptr);
      for (auto [type, address] : units) list.AddUnit(type, 0, 0, nullptr)->BusAddress = address;
      ASSERT_TRUE(list.Save(&ini, {}));
      ASSERT_TRUE(ini.UpdateFile());
    }
    if (programs) {
      ASSERT_TRUE(TimeProg_SaveAllCaption(ProjectDir + "project.oxrm", programs, false));
    }
  }

  // The window as main() makes it and its first activation: the connection dialog answered for the
  // virtual controller at the level, the project picked from the list.
  void Start(const char* level = "rbAdmin") {
    Main = std::make_unique<TfrmMain>(std::vector<std::string>{}, &Questions);
    Questions.Main = Main.get();
    Questions.Program = std::make_unique<TQtQuestions>(Main->Ws.Language.get());
    const uint16_t port = Server.Port();
    const std::string button = level;
    WhenModalOf("TfrmConnect", [port, button](QWidget* w) {
      auto& form = *static_cast<TfrmConnect*>(w);
      form.rbConnectCPU->setChecked(true);
      form.edtIPAdresa->setEditText("127.0.0.1");
      form.chkPort->setChecked(true);
      form.edtPort->setText(QString::number(port));
      form.findChild<QRadioButton*>(QString::fromStdString(button))->setChecked(true);
      WhenModalOf("TfrmOpenProject", [](QWidget* p) {
        auto& picker = *static_cast<TfrmOpenProject*>(p);
        picker.btngrpProjekty->setCurrentRow(0);
        picker.btnOpenProject->click();
      });
      form.btnOK_GlobalLang->click();
    });
    Main->resize(1024, 768);
    Main->show();
    ASSERT_TRUE(PumpUntil([&] { return Main->Ws.ProjectOpen() && Main->Ws.CommThread; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return Main->Ws.CommThread->CommState() == csRun; }));
    QApplication::processEvents();
  }

  bool PumpUntil(const std::function<bool()>& done, uint32_t ms = 5000) {
    const uint32_t start = GetTickCount();
    while (!done()) {
      if (TicksSince(start, GetTickCount()) > ms) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      SleepMs(1);
    }
    return true;
  }
  std::vector<uint8_t> Get(uint8_t area, uint16_t address, std::size_t n) {
    std::vector<uint8_t> out;
    Controller.WithMemory([&](TVcMemory& m) { m.Read(area, address, n, out); });
    return out;
  }
  void Put(uint8_t area, uint16_t address, const std::vector<uint8_t>& bytes) {
    Controller.WithMemory([&](TVcMemory& m) { m.Write(area, address, bytes.data(), bytes.size()); });
  }

  // A press and release of the button at the plan object's place on the plan panel, as the
  // pointer gets there.
  void Click(const char* object, Qt::MouseButton button = Qt::LeftButton) {
    TMyOXR_Image* o = Main->Ws.PlanObjects.Find(object);
    ASSERT_NE(o, nullptr) << object;
    QWidget* panel = Main->imgFloor;
    const QPoint at = Main->imgFloor->PanelPoint({o->PlanLeft + 4, o->PlanTop + 4});
    QMouseEvent move(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, panel->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &release);
  }
  // The pointer leaves the plan panel, as it does on its way into a popup menu.
  void LeavePanel() {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Main->imgFloor, &leave);
  }

  // The register writes of the log as "service@address": 12 (bytes) and 16 (a bit).
  std::vector<std::string> Writes() {
    std::vector<std::string> out;
    for (const auto& d : Controller.DatagramLog())
      for (const auto& f : d.Frames)
        if (f.Service == 12 || f.Service == 16) out.push_back(std::to_string(f.Service) + "@" + std::to_string(f.Address));
    return out;
  }

  TVirtualController Controller{"", false};
  TVcUdpServer Server{Controller};
  std::string ProjectDir;
  // The program's questions, but the main window's and the connection dialog's messages are
  // recorded and the main window's questions with buttons answered with MainAnswer: the tests read
  // those rather than answer their boxes.
  struct TComposedQuestions : TQuestions {
    bool Confirm(QWidget* owner, const std::string& text, const std::string& caption = {}) override {
      return Program->Confirm(owner, text, caption);
    }
    TModalResult Ask(QWidget* owner, const std::string& text, TMsgDlgButtons buttons,
                     const std::string& caption = {}) override {
      return owner == Main ? MainAnswer : Program->Ask(owner, text, buttons, caption);
    }
    void Tell(QWidget* owner, const std::string& text, bool error) override {
      if (owner == Main || (owner && owner->inherits("TfrmConnect"))) Messages.push_back(text);
      else Program->Tell(owner, text, error);
    }
    bool AskText(QWidget* owner, const std::string& prompt, std::string& text, const std::string& caption = {}) override {
      return Program->AskText(owner, prompt, text, caption);
    }
    std::optional<TFilePick> PickFile(QWidget* owner, const TFileRequest& request) override {
      return Program->PickFile(owner, request);
    }
    QWidget* Main = nullptr;
    std::unique_ptr<TQtQuestions> Program;
    TModalResult MainAnswer = mrNo;
    std::vector<std::string> Messages;
  };
  TComposedQuestions Questions;
  std::vector<std::string>& Messages = Questions.Messages;
  std::unique_ptr<TfrmMain> Main;
};
