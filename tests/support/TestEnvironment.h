#pragma once
#include <string>

// The temporary folder this test process owns; OXR_COMMON_APPDATA, OXR_COMMON_DOCUMENTS and
// OXR_MY_DOCUMENTS point to its subfolders "appdata", "documents" and "mydocuments".
const std::string& TestRoot();
// A new empty folder below TestRoot(), for one test.
std::string MakeTestDir(const std::string& name);
// Sets up the folders and variables, and points FONTCONFIG_FILE to support/fonts.conf unless it is
// set; the test mains call it before any test.
void InitTestEnvironment();
