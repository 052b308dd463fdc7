/*
 * Checks that an index over a module list answers exactly as a walk of that list does. Each
 * reference is looked up both ways, once for used groups only and once for any group, and the
 * pointer found and the last-error value left behind must agree. A second test fixes the answers
 * of an index that has no list.
 */
#include "model/ModuleIndex.h"

#include <gtest/gtest.h>

#include "platform/LastError.h"

namespace {

// Out of ID order, with a gap, an unused group and two modules of one ID.
THardwareList SampleList() {
  THardwareList l;
  l.push_back(std::make_unique<THardware_Module>(3102, 5, 21));
  l.push_back(nullptr);
  l.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, 0xFFFF));
  l.push_back(std::make_unique<THardware_Module>(3127, 4, 20));
  l.push_back(std::make_unique<THardware_Module>(3104, 6, 21));
  l.push_back(std::make_unique<THardware_Module>(3127, 7, 3));
  l[0]->Groups[0]->Used = true;
  l[3]->Groups[0]->Used = true;
  l[4]->Groups[0]->Used = true;
  l[5]->Groups[0]->Used = false;
  return l;
}

}  // namespace

TEST(ModuleIndex, FindsWhatTheListWalkFinds) {
  const THardwareList l = SampleList();
  const TModuleIndex index(&l);
  const TIOAddress references[] = {
      TIOAddress::Make(21, 0, 0),  TIOAddress::Make(21, 1, 3),  TIOAddress::Make(20, 0, 63),
      TIOAddress::Make(20, 9, 0),  TIOAddress::Make(20, 10, 0), TIOAddress::Make(3, 0, 0),
      TIOAddress::Make(0xFFFF, 1, 4), TIOAddress::Make(4, 0, 0), TIOAddress::Make(0, 0, 0),
      TIOAddress(),
  };
  for (const TIOAddress& a : references) {
    for (const bool usedOnly : {true, false}) {
      SCOPED_TRACE(testing::Message() << std::hex << a.FullAddress << (usedOnly ? " used only" : ""));
      // Both lookups start from the same error value, so one that leaves it untouched can be told
      // from one that sets it.
      SetLastError(12345);
      TZarizeni* walked = HW_FindGroup(&l, &a, usedOnly);
      const uint32_t walkedError = GetLastError();
      SetLastError(12345);
      EXPECT_EQ(index.FindGroup(a, usedOnly), walked);
      EXPECT_EQ(GetLastError(), walkedError);
      // A reference that is none is not passed to HW_FindModule here; the index has to answer it
      // with the system module, which SampleList creates with ID 0xFFFF.
      EXPECT_EQ(index.Module(a.ModuleID()), a.IsNone() ? l[2].get() : HW_FindModule(&l, &a));
    }
  }
  // Of two modules with one ID the first in the list is found.
  EXPECT_EQ(index.Module(21), l[0].get());
  EXPECT_EQ(index.FindGroup(TIOAddress::Make(21, 0, 0), true), l[0]->Groups[0].get());
}

TEST(ModuleIndex, NoListFindsNothing) {
  const TModuleIndex index(nullptr);
  EXPECT_EQ(index.Module(21), nullptr);
  SetLastError(12345);
  EXPECT_EQ(index.FindGroup(TIOAddress::Make(21, 0, 0), false), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
