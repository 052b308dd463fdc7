#pragma once
// The IO editor on a connection to the virtual controller: the project, its modules, the questions
// the test scripts and the window, which is closed before the connection goes.
#include <memory>
#include <string>

#include "ConnectedWindowFixture.h"
#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "model/Hardware.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/iosetup/Frm_iosetup.h"

class ConnectedIOSetupTest : public ConnectedWindowTest {
 protected:
  // A project of its own in a fresh test folder, holding only its name.
  void NamedProject(const char* dir) {
    const std::string file = MakeTestDir(dir) + "/project.oxr";
    ASSERT_TRUE(WriteFileAtomic(file, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(file);
  }
  void TearDown() override {
    if (Form) Form->hide();
    Form.reset();
    ConnectedWindowTest::TearDown();
  }

  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  TScriptedQuestions Questions;
  std::unique_ptr<TfrmIOSetup> Form;
};
