/*
 * Walks one settings object through a sequence of dialog uses, checking after each which folder
 * the next dialog would open in. The steps build on each other, so their order matters.
 */
#include "app/BackupDialogFolder.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "common/SpecialFolders.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

TEST(BackupDialogFolder, StartsInTheDocumentsThenWhereTheUserLastWas) {
  TMemIniFile settings;
  const std::string documents = GetSpecialDir(CSIDL_PERSONAL) + "/";
  EXPECT_EQ(BackupDialogFolder(&settings), documents);
  // Null settings are accepted and give the default folder.
  EXPECT_EQ(BackupDialogFolder(nullptr), documents);
  EXPECT_EQ(BackupDialogStart(&settings, "Hall.piz"), documents + "Hall.piz");

  // The folder must really exist, since a remembered folder that does not is passed over in the
  // last step.
  const std::string usb = MakeTestDir("usb-stick");
  RememberBackupDialogFolder(&settings, usb + "/Hall.piz");
  EXPECT_EQ(BackupDialogFolder(&settings), usb + "/");
  RememberBackupDialogFolder(&settings, "");  // a cancelled dialog keeps the last folder
  EXPECT_EQ(BackupDialogStart(&settings, "Hall.piz"), usb + "/Hall.piz");

  // The stick is gone: the documents again.
  RememberBackupDialogFolder(&settings, usb + "/gone/Hall.piz");
  EXPECT_EQ(BackupDialogFolder(&settings), documents);
}
