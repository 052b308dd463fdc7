// The connection dialog's connection test and firmware updater.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>

#include "BuiltInLanguage.h"
#include "FileTestUtil.h"
#include "app/ConnectionTest.h"
#include "app/FirmwareUpdater.h"
#include "app/Frm_connect.h"
#include "tests/app/ConnectDialogContext.h"
#include "tests/support/ScriptedQuestions.h"
#include "ui/forms/WindowOpeners.h"
#include "platform/FileIO.h"
#include "platform/Tick.h"

namespace {

// A connection dialog on its own: its messages and remote question are the test's.
TWindowOpeners ConnectOpeners;
// Overload that supplies this file's shared ConnectOpeners, so a test changes what the dialog
// opens by setting a handler there.
TWindowContext ConnectContext(TLanguage* language, TQuestions& questions) {
  return ConnectContext(language, questions, ConnectOpeners);
}
// Scripted pinger that records what it is asked to send. Answers starts over when the requests
// outnumber it, and an empty list means Replied for each request. The returned function captures
// this, so the log must outlive the hooks or the form that holds it.
struct TPingLog {
  std::vector<std::string> Addresses;
  std::vector<uint16_t> Sequences;
  std::vector<TPingOutcome> Answers;
  TPinger Pinger() {
    return [this](const std::string& address, uint16_t sequence, uint32_t) {
      Addresses.push_back(address);
      Sequences.push_back(sequence);
      // The sequence has just been pushed, so size() - 1 is the zero-based index of this request.
      // With two answers, the third request has index 2 and 2 % 2 = 0 takes the first answer
      // again.
      const TPingOutcome o = Answers.empty() ? TPingOutcome::Replied : Answers[(Sequences.size() - 1) % Answers.size()];
      return TPingResult{o, o == TPingOutcome::Forbidden ? "not allowed" : ""};
    };
  }
};
}  // namespace

TEST(ConnectionTest, FiveRequestsCountThoseWithoutAReplyAndPauseAfterThem) {
  TPingLog log;
  // NoReply and Failed both count as errors, which makes the 2 expected below.
  log.Answers = {TPingOutcome::Replied, TPingOutcome::NoReply, TPingOutcome::Replied, TPingOutcome::Failed,
                 TPingOutcome::Replied};
  std::vector<std::string> steps;
  uint32_t slept = 0;
  TConnectionTestHooks hooks;
  hooks.Ping = log.Pinger();
  hooks.Progress = [&](int i, int of) { steps.push_back(std::to_string(i) + " / " + std::to_string(of)); };
  // Adds the pauses up instead of waiting, so their total can be checked without slowing the test.
  hooks.Sleep = [&](uint32_t ms) { slept += ms; };
  // The leading space and the zeros of 001 must be gone before the address reaches the pinger.
  const TConnectionTestResult r = RunConnectionTest(" 192.168.001.5", hooks);
  EXPECT_EQ(r.Sent, 5);
  EXPECT_EQ(r.Errors, 2);
  EXPECT_EQ(r.ErrorKey, nullptr);
  EXPECT_EQ(steps, (std::vector<std::string>{"1 / 5", "2 / 5", "3 / 5", "4 / 5", "5 / 5"}));
  EXPECT_EQ(log.Sequences, (std::vector<uint16_t>{1, 2, 3, 4, 5}));
  ASSERT_FALSE(log.Addresses.empty());
  EXPECT_EQ(log.Addresses.front(), "192.168.1.5");
  // 10 ms for each of the five requests and 100 ms more for each of the two errors: 50 + 200 =
  // 250.
  EXPECT_EQ(slept, 5 * 10u + 2 * 100u);
}

TEST(ConnectionTest, AMalformedAddressOrARefusingSystemSaysWhy) {
  // Too few parts, a part above 255, text after a complete address, and nothing at all.
  for (const char* address : {"192.168.1", "192.168.1.256", "10.0.0.1; reboot", ""}) {
    TPingLog log;
    TConnectionTestHooks hooks;
    hooks.Ping = log.Pinger();
    const TConnectionTestResult r = RunConnectionTest(address, hooks);
    EXPECT_TRUE(log.Addresses.empty()) << address << ": nothing is sent";
    EXPECT_STREQ(r.ErrorKey, "textMSG_AddressNotIPv4") << address;
  }
  TPingLog log;
  // This single answer would repeat for all five requests, so one logged address shows that the
  // test stopped early, not that the script ran out.
  log.Answers = {TPingOutcome::Forbidden};
  TConnectionTestHooks hooks;
  hooks.Ping = log.Pinger();
  const TConnectionTestResult r = RunConnectionTest("10.0.0.1", hooks);
  EXPECT_EQ(log.Addresses.size(), 1u) << "the first refusal ends the test";
  EXPECT_STREQ(r.ErrorKey, "textMSG_PingForbidden");
  EXPECT_EQ(r.Error, "not allowed");
}

TEST(ConnectionTest, TheDialogShowsTheCountOrTheReason) {
  TWorkspace ws;
  auto lang = BuiltInLanguage(1033);
  TScriptedQuestions questions;
  TfrmConnect form(nullptr, ws, nullptr, ConnectContext(lang.get(), questions));
  const auto shown = [&] { return questions.Texts(TScriptedQuestions::TKind::Tell); };
  TPingLog log;
  // Alternating answers leave requests 1, 3 and 5 without a reply, hence the count of 3.
  log.Answers = {TPingOutcome::NoReply, TPingOutcome::Replied};
  form.Ping = log.Pinger();
  form.show();
  form.rbConnectCPU->setChecked(true);
  form.edtIPAdresa->setEditText("127.0.0.1");
  form.btnPing->click();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Connect test finally. Errors count: 3");
  form.edtIPAdresa->setEditText("127.0.0");
  form.btnPing->click();
  ASSERT_EQ(shown().size(), 2u);
  // rfind from position 0 can only match at the start, so this checks a prefix and lets the
  // message go on after it.
  EXPECT_EQ(shown()[1].rfind(lang->GetGlobalText("textMSG_AddressNotIPv4", ""), 0), 0u) << shown()[1];
  // Still the five of the first click: the malformed address added none.
  EXPECT_EQ(log.Addresses.size(), 5u);
  // A system that refuses pings (root on a default Debian): why and what to do, in the window's
  // language alone.
  log.Answers = {TPingOutcome::Forbidden};
  form.edtIPAdresa->setEditText("127.0.0.1");
  form.btnPing->click();
  ASSERT_EQ(shown().size(), 3u);
  EXPECT_EQ(shown()[2], lang->GetGlobalText("textMSG_PingForbidden", ""));
  EXPECT_NE(shown()[2].find("net.ipv4.ping_group_range"), std::string::npos);
  // "not allowed" is the error text the pinger returns with Forbidden; the dialog leaves it out of
  // its message.
  EXPECT_EQ(shown()[2].find("not allowed"), std::string::npos);
}

TEST(FirmwareUpdater, StartsTheProgramOfTheFirmwareFolderWithItsArguments) {
  const std::string folder = FirmwareFolder();
  ASSERT_TRUE(ForceDirectories(folder));
  const std::string program = folder + kFirmwareUpdaterProgram;
  const std::string record = folder + "started.txt";
  // A shell script takes the updater's place and records its working directory, then one argument
  // per line. It writes to started.tmp and renames at the end, so started.txt appears only when
  // complete and the waiting loop cannot read half a record.
  PutFile(program, "#!/bin/sh\npwd -P > started.tmp\nfor a in \"$@\"; do echo \"$a\" >> started.tmp; done\nmv started.tmp started.txt\n");
  ::chmod(program.c_str(), 0755);
  std::string error;
  ASSERT_TRUE(StartFirmwareUpdater("192.168.1.5", error)) << error;
  // The started program may still be running when StartFirmwareUpdater returns, so the record is
  // polled for up to five seconds.
  const uint32_t start = GetTickCount();
  while (!FileExists(record) && GetTickCount() - start < 5000) SleepMs(10);
  // pwd -P prints the path with symbolic links resolved, so the expected folder has to be resolved
  // as well.
  const std::string cwd = std::filesystem::canonical(folder).string();
  EXPECT_EQ(GetFile(record), cwd + "\nE\n192.168.1.5\n0\nCPU_SYSTEM.kpx\nCPU_WEB.kpx\n/P\n/V\n");

  // The record of the successful start must go, or the check that nothing was started would find
  // it.
  std::filesystem::remove(record);
  for (const char* bad : {"192.168.1.5 /X", "192.168.1.5;id", "1.2.3"}) {
    EXPECT_FALSE(StartFirmwareUpdater(bad, error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
  // Gives a program started by mistake time to leave its record before its absence is taken as
  // proof.
  SleepMs(100);
  EXPECT_FALSE(FileExists(record)) << "nothing was started";
  std::filesystem::remove(program);
  EXPECT_FALSE(StartFirmwareUpdater("192.168.1.5", error));
  EXPECT_NE(error.find(program), std::string::npos) << error;
}

TEST(FirmwareUpdater, TheDialogAsksForARemoteControllerAndReportsAMissingProgram) {
  TWorkspace ws;
  auto lang = BuiltInLanguage(1033);
  TScriptedQuestions questions;
  TfrmConnect form(nullptr, ws, nullptr, ConnectContext(lang.get(), questions));
  const auto shown = [&] { return questions.Texts(TScriptedQuestions::TKind::Tell); };
  std::vector<std::string> asked, started;
  bool agree = false;
  ConnectOpeners.ConfirmRemotePLC = [&](const std::string& address) {
    asked.push_back(address);
    return agree;
  };
  form.show();
  // The question and the updater must both get the normalised form, without the space and with 07
  // as 7.
  form.edtIPAdresa->setEditText(" 203.0.113.07");
  form.btnFirmwareClick();
  EXPECT_EQ(asked, (std::vector<std::string>{"203.0.113.7"}));
  EXPECT_TRUE(shown().empty()) << "not agreed: nothing started, nothing said";
  agree = true;
  form.StartUpdater = [&](const std::string& address, std::string& error) {
    started.push_back(address);
    error = "/x/firmware-updater: the firmware updater is not installed";
    return false;
  };
  form.btnFirmwareClick();
  EXPECT_EQ(started, (std::vector<std::string>{"203.0.113.7"}));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].find("not installed"), std::string::npos) << shown()[0];
  form.edtIPAdresa->setEditText("203.0.113");
  form.btnFirmwareClick();
  // The two questions come from the two earlier clicks; the malformed address adds a message but
  // no question.
  EXPECT_EQ(asked.size(), 2u) << "a malformed address is not even asked about";
  EXPECT_EQ(shown().size(), 2u);
  // ConnectOpeners outlives this test, while the handler refers to its locals asked and agree;
  // left set, a later call would use dangling references.
  ConnectOpeners.ConfirmRemotePLC = {};
}
