/*
 * Builds a window context from a filled workspace and compares it member by member with its
 * source. The objects are compared by address, so the context has to refer to the workspace's own
 * objects and not to copies.
 */
#include "app/WindowContext.h"

#include <gtest/gtest.h>

#include "ScriptedQuestions.h"
#include "common/Globals.h"
#include "platform/QtMessagePump.h"
#include "platform/QtMessages.h"
#include "ui/forms/WindowOpeners.h"

// The context is the workspace as it stands; leaving the link out is a choice made where the
// window is created.
TEST(WindowContext, CarriesTheWorkspaceAndLeavesOutTheLinkOnlyWhenAskedTo) {
  TWorkspace ws;
  ws.Language = std::make_unique<TLanguage>("", "", false);
  ws.ProjectIni = std::make_unique<TMemIniFile>("/nonexistent/p.oxr");
  QObject owner;
  TQtMessageTarget target(&owner, [](const TMessage&) { return intptr_t{0}; });
  TQtMessagePump pump;
  ws.CommThread = std::make_unique<TPLCCommThread>(&target, &pump);
  ws.AccessLevel = alConfigurator;
  TScriptedQuestions questions;
  // EnableFlashCU is a global, so its value is kept here and put back at the end for the tests
  // that follow.
  const uint8_t flash = EnableFlashCU;
  // Must be set before the context is made, since the context's Switches are expected to show it.
  EnableFlashCU = 1;

  const TWindowContext c = MakeWindowContext(ws, questions);
  EXPECT_EQ(c.Language, ws.Language.get());
  EXPECT_EQ(c.ProjectIni, ws.ProjectIni.get());
  EXPECT_EQ(c.Hardware, &ws.HardwareList);
  EXPECT_EQ(c.CommThread, ws.CommThread.get());
  EXPECT_EQ(c.AccessLevel, alConfigurator);
  EXPECT_EQ(c.Openers, &WindowOpeners());
  EXPECT_EQ(c.Questions, &questions);
  EXPECT_TRUE(c.Switches.EnableFlashCU);

  // The workspace still has its link here, so the null comes from the argument alone.
  EXPECT_EQ(MakeWindowContext(ws, questions, TContextLink::LeftOut).CommThread, nullptr);
  EnableFlashCU = flash;
}
