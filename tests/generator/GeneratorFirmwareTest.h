#pragma once
// An on-line generator run's fixture: the communication thread's, with the controller firmware the
// run checks against written into the process's firmware folder and removed again, as other tests
// expect that folder empty.
#include <filesystem>

#include <gtest/gtest.h>

#include "generator/image/ImageAcquisition.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"

class GeneratorFirmwareTest : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    std::filesystem::remove_all(GeneratorFirmwareDir());
    ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '5'));
  }
  void TearDown() override {
    CommThreadTest::TearDown();
    std::filesystem::remove_all(GeneratorFirmwareDir());
  }
};
