// The largest project and a smaller one of the same modules: what the counting run says fits is
// what the on-line build against the virtual controller builds and uploads, with the same figures,
// and what it says does not fit the build refuses for the same reason.
#include <gtest/gtest.h>

#include <algorithm>

#include "MaximalProject.h"
#include "TestEnvironment.h"
#include "automation/MemoryUsage.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/run/CommThreadLink.h"
#include "generator/run/GeneratorRun.h"
#include "link/OrvanMap.h"
#include "platform/IniFile.h"
#include "tests/generator/GeneratorFirmwareTest.h"

namespace {

class MaximalProject : public GeneratorFirmwareTest {
 protected:
  struct TRun {
    bool Ok = false;
    std::vector<std::string> Messages;
    TMemoryUsage Usage;  // the figures as the events manager's bar takes them
  };
  static TRun Run(TMaximalProject& project, TGeneratorLink* link, const TOrvanMap& map) {
    TRun r;
    TMemIniFile ini(project.File);
    TDirectMessageTarget wnd;
    TGeneratorOptions options;
    options.Messages = &r.Messages;
    r.Ok = GenerujSouborProNahraniDoPLC(&ini, link, &wnd, &project.Hardware, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, options);
    r.Usage.SetTotalsFromMap(map.Word(TOrvanMap::LenDataSpaceNoREM), map.Word(TOrvanMap::LenDataSpaceREM),
                             map.Word(TOrvanMap::LenFBcode));
    for (const TMessage& m : wnd.TakePosted()) r.Usage.Report(m);
    return r;
  }
  static bool Said(const TRun& r, const std::string& part) {
    return std::any_of(r.Messages.begin(), r.Messages.end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
  }
};

TEST_F(MaximalProject, WhatTheCountSaysFitsUploads) {
  ConnectAndStart();
  TOrvanMap controllerMap;
  const auto bytes = Thread->GetMapCopy();
  std::copy(bytes.begin(), bytes.end(), controllerMap.Bytes.begin());
  // The controller publishes the spaces the count takes.
  for (std::size_t word : {TOrvanMap::LenDataSpaceNoREM, TOrvanMap::LenDataSpaceREM, TOrvanMap::LenFBcode})
    EXPECT_EQ(controllerMap.Word(word), DefaultOrvanMap().Word(word)) << word;

  struct TCase {
    int Events;
    bool Fits;
  };
  for (const TCase c : {TCase{1200, true}, TCase{2000, false}}) {
    SCOPED_TRACE(c.Events);
    TMaximalProject project = MakeMaximalProject(MakeTestDir("maximal_project_" + std::to_string(c.Events)), c.Events);
    const TRun count = Run(project, nullptr, DefaultOrvanMap());
    const int activations = Controller.Activations();
    TCommThreadGeneratorLink link(*Thread);
    const TRun build = Run(project, &link, controllerMap);
    ASSERT_EQ(count.Ok, c.Fits) << (count.Messages.empty() ? "" : count.Messages.front());
    ASSERT_EQ(build.Ok, c.Fits) << (build.Messages.empty() ? "" : build.Messages.front());
    if (c.Fits) {
      EXPECT_LT(count.Usage.Levels().Max, 100.0);
      EXPECT_EQ(count.Usage.RamUsed, build.Usage.RamUsed);
      EXPECT_EQ(count.Usage.RemUsed, build.Usage.RemUsed);
      EXPECT_EQ(Controller.Activations(), activations + 1);
      EXPECT_TRUE(Controller.ActivationReport().empty());
    } else {
      ASSERT_FALSE(count.Messages.empty());
      EXPECT_TRUE(Said(build, count.Messages.front())) << count.Messages.front();
      EXPECT_EQ(Controller.Activations(), activations);
    }
  }
}

}  // namespace
