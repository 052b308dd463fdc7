/*
 * Starts real programs through TChildProcess and checks how they run, end and fail to start.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

TEST(ChildProcess, RunsInItsWorkingFolderWithItsArgumentsAsTheyStand) {
  const std::string dir = MakeTestDir("child_cwd");
  TChildProcess p;
  std::string error;
  // One argument with a blank and a ";" is one file name: no shell reads it.
  ASSERT_TRUE(p.Start("/usr/bin/touch", {"a b;c"}, dir, error)) << error;
  // Waits at most about 2 seconds, so a child that hangs fails the test instead of blocking it.
  for (int i = 0; i < 200 && p.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(p.Running());
  EXPECT_TRUE(FileExists(dir + "/a b;c"));
  EXPECT_EQ(p.Pid(), -1) << "reaped: the id is no longer ours";
}

TEST(ChildProcess, EndsItsOwnChildOnly) {
  auto p = std::make_unique<TChildProcess>();
  std::string error;
  ASSERT_TRUE(p->Start("/bin/sleep", {"30"}, "", error)) << error;
  const pid_t pid = p->Pid();
  EXPECT_TRUE(p->Running());
  p.reset();  // ends it
  // Signal 0 only tests that the process exists; an ended child not yet reaped would still answer,
  // so failure proves both.
  EXPECT_NE(::kill(pid, 0), 0) << "gone and reaped";
  TChildProcess never;
  never.End();  // nothing started: nothing is signalled
  EXPECT_FALSE(never.Running());
}

TEST(ChildProcess, AMissingProgramIsReported) {
  TChildProcess p;
  std::string error;
  EXPECT_FALSE(p.Start(MakeTestDir("nothing") + "/virtual-controller", {}, "", error));
  EXPECT_NE(error.find("virtual-controller"), std::string::npos) << error;
  EXPECT_FALSE(p.Running());
}
