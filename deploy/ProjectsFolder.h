#pragma once
#include <string>

// <common documents>/OXR/Projects/, or an empty text when the documents folder is unknown (so that
// nothing relative is ever emptied or written).
std::string ProjectsFolder();
// The same folder, created when missing; empty when it is unknown or cannot be made.
std::string EnsureProjectsFolder();
