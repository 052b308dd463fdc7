#pragma once
// The software controller on this computer serves the web pages from its own root: after a build
// the root's WWW folder holds exactly the project's web folder (but its access file) and the login
// and logout pages.
#include <string>
#include <vector>

// The software controller's folder below the common application data: "/OXR/VirtuPLC/ORVAN_CPU/".
std::string SoftwareControllerFolder();

// Copies webFolder's access file to controllerFolder + "PSW.TXT" (owner only), then builds
// controllerFolder + "Root/WWW" beside the old one from webFolder's tree (without the access
// file; each file a second name of the web folder's, which is made anew and flushed by every page
// set, a copy on another file system) and the five login and logout resources, flushes it and swaps
// it in, so that a failed copy leaves the previous root whole. False with "file: reason" lines in failures when anything could not be
// written.
// With keepReplaced the root it replaced stays beside it as "WWW.old" (its removal frees the
// previous page set's files, which on a busy disk takes longer than the copy) for
// RemoveSoftwareControllerLeftovers, or the next copy, to remove.
bool CopyWebForSoftwareController(const std::string& webFolder, const std::string& controllerFolder,
                                  std::vector<std::string>& failures, bool keepReplaced = false);
// Removes what an earlier copy left beside the root: the root it replaced and an interrupted one.
void RemoveSoftwareControllerLeftovers(const std::string& controllerFolder);
