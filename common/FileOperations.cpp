/*
 * Copies, deletes and searches folder trees and creates hidden folders beside a given one. The
 * copy and delete entry points check the path first, then recurse over sorted directory listings,
 * carrying on past a failed entry and reporting the failure in the final result. Links are
 * examined as links, so neither deletion nor search goes through one into another folder. The
 * public copy, delete and search functions catch exceptions from this work, so callers see a
 * result or a partial list.
 */
#include "common/FileOperations.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "common/FileMask.h"
#include "common/Trash.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/TextUtils.h"

namespace fs = std::filesystem;

namespace {

// A path a tree operation may work on: absolute and not the root of the file system.
bool IsTreePath(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  // The path is normalised before the test, so "/data/.." is recognised as the root and refused.
  fs::path p = fs::path(path).lexically_normal();
  return p != p.root_path() && !p.relative_path().empty();
}

bool IsInside(const fs::path& item, const fs::path& root) {
  // The comparison goes by path steps, not by text: "/ab" relative to "/a" is "../ab" and lies
  // outside. The root itself gives "." and counts as inside. Links are not resolved here, so the
  // copy code passes canonical paths.
  fs::path rel = item.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

bool NameLess(const std::string& a, const std::string& b) {
  // Names differing only in case are ordered by exact spelling, which keeps the order the same
  // from run to run.
  std::string la = LowerAscii(a), lb = LowerAscii(b);
  return la != lb ? la < lb : a < b;
}

std::vector<fs::directory_entry> SortedEntries(const fs::path& folder, std::error_code& ec) {
  std::vector<fs::directory_entry> entries;
  // After an error the entries read so far are still returned, so a caller that needs the full
  // listing must check ec.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return NameLess(a.path().filename().string(), b.path().filename().string());
  });
  return entries;
}

// --- copying ---

bool CopyOneFile(const fs::path& from, const fs::path& to) {
  std::random_device rd;
  // The copy is made under a temporary name in the target's own folder, so the rename stays within
  // one folder and replaces the target in one step. If copying fails, an existing target keeps its
  // old content.
  fs::path tmp = to.parent_path() / ("." + to.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
  std::error_code ec;
  fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(tmp, to, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    DebugOut("{OXR} mini_CopyFile cannot copy " + from.string() + ": " + ec.message());
    return false;
  }
  return true;
}

bool CopyTree(const fs::path& source, const fs::path& target, const fs::path& sourceRoot) {
  // The listing error has its own variable because ec is reused for every entry; it is looked at
  // only after the loop.
  std::error_code listError;
  bool ok = true;
  for (const fs::directory_entry& entry : SortedEntries(source, listError)) {
    std::error_code ec;
    fs::path to = target / entry.path().filename();
    fs::file_status st = entry.symlink_status(ec);
    if (ec) {
      ok = false;
      continue;
    }
    if (fs::is_symlink(st)) {
      // The link is resolved fully before the check, so a chain of links that ends outside the
      // source is skipped too, and the whole copy then reports false. A link to a file inside is
      // copied as a regular file with that content.
      fs::path real = fs::canonical(entry.path(), ec);
      if (ec || !IsInside(real, sourceRoot)) {
        DebugOut("{OXR} mini_CopyFile skips the link " + entry.path().string() + ", it leads out of the folder");
        ok = false;
      } else if (fs::is_regular_file(real, ec)) {
        ok = CopyOneFile(real, to) && ok;
      }
      // A link to a folder inside the tree: that folder is copied under its own name.
    } else if (fs::is_directory(st)) {
      // An existing folder is merged into. If no folder stands there afterwards, this subtree is
      // skipped and the siblings still go on.
      fs::create_directory(to, ec);
      if (ec || !fs::is_directory(to, ec)) {
        ok = false;
        continue;
      }
      // The call stands left of && so that it runs even after an earlier failure; the other way
      // round, one bad entry would stop all later copying.
      ok = CopyTree(entry.path(), to, sourceRoot) && ok;
    } else if (fs::is_regular_file(st)) {
      ok = CopyOneFile(entry.path(), to) && ok;
    } else {
      ok = false;  // devices, pipes and sockets are not copied
    }
  }
  return !listError && ok;
}

bool CopyFolder(const std::string& sourceFolder, const std::string& targetFolder) {
  if (!IsTreePath(sourceFolder) || !IsTreePath(targetFolder)) return false;
  std::error_code ec;
  // A source that is not a folder counts as success with nothing to copy, and the target is not
  // created.
  if (!fs::is_directory(sourceFolder, ec)) return true;
  fs::path sourceRoot = fs::canonical(sourceFolder, ec);
  if (ec) return false;
  // The target may not exist yet, so only its existing part is resolved. A target inside the
  // source is refused, since the copy would otherwise walk into its own output.
  fs::path targetRoot = fs::weakly_canonical(targetFolder, ec);
  if (ec || targetRoot == sourceRoot || IsInside(targetRoot, sourceRoot)) return false;
  if (!ForceDirectories(targetFolder)) return false;
  return CopyTree(sourceRoot, targetRoot, sourceRoot);
}

// --- deleting ---

// What a delete path names: the path itself, or the entries of its folder matching its mask.
bool ResolveTargets(const std::string& path, std::vector<fs::path>& targets) {
  fs::path p = fs::path(path).lexically_normal();
  // "/data/old/" has an empty last step; its parent path is "/data/old", whose name can then be
  // used.
  if (!p.has_filename()) p = p.parent_path();
  std::string last = p.filename().string();
  std::error_code ec;
  if (!HasWildcards(last)) {
    // The link itself is looked at, so one whose target is gone can still be deleted.
    if (!fs::exists(fs::symlink_status(p, ec))) return false;
    targets.push_back(p);
    return true;
  }
  fs::path folder = p.parent_path();
  if (folder == folder.root_path()) return false;
  if (!fs::is_directory(folder, ec)) return false;
  for (const fs::directory_entry& entry : SortedEntries(folder, ec))
    if (MatchesMask(entry.path().filename().string(), last)) targets.push_back(entry.path());
  // A mask that matches nothing is a success with no targets, while a plain name that does not
  // exist fails above.
  return !ec;
}

bool RemoveItem(const fs::path& item, bool toRecycleBin) {
  if (toRecycleBin) return MoveToTrash(item.string());
  std::error_code ec;
  fs::remove_all(item, ec);  // removes links themselves, never what they point to
  return !ec;
}

// The files of the item (the item itself when it is no folder), leaving every folder in place.
bool RemoveFilesOnly(const fs::path& item, bool toRecycleBin) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(item, ec);
  if (ec) return false;
  // A link to a folder is not a directory by this status, so it is removed as one item and its
  // target's files stay.
  if (!fs::is_directory(st)) return RemoveItem(item, toRecycleBin);
  bool ok = true;
  for (const fs::directory_entry& entry : SortedEntries(item, ec)) ok = RemoveFilesOnly(entry.path(), toRecycleBin) && ok;
  return !ec && ok;
}

bool DeleteTargets(const std::string& path, bool toRecycleBin) {
  if (!IsTreePath(path)) return false;
  std::vector<fs::path> targets;
  if (!ResolveTargets(path, targets)) return false;
  bool ok = true;
  for (const fs::path& t : targets) ok = RemoveItem(t, toRecycleBin) && ok;
  if (ok) return true;
  // The first pass may have removed some items, so the targets are looked up again. The second
  // pass takes out single files where a whole folder would not go; its true result can leave
  // folders standing.
  targets.clear();
  if (!ResolveTargets(path, targets)) return false;
  ok = true;
  for (const fs::path& t : targets) ok = RemoveFilesOnly(t, toRecycleBin) && ok;
  return ok;
}

// --- searching ---

// Every entry below the folder, each subfolder's before the folder's own, in name order without case.
void Walk(const std::string& folder, std::vector<std::string>& paths, std::vector<std::string>& names) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries = SortedEntries(folder, ec);
  for (const fs::directory_entry& entry : entries) {
    std::error_code sec;
    // The folder text must end in "/", since names are simply appended to it. Only real folders
    // are entered; a link to one is listed as an entry, which also prevents endless loops.
    if (fs::is_directory(entry.symlink_status(sec))) Walk(folder + entry.path().filename().string() + "/", paths, names);
  }
  // Both lists grow together, so index i names the same entry in each. Folders are listed as well
  // as files: with folder "a" holding "x", "a/x" comes before "a".
  for (const fs::directory_entry& entry : entries) {
    names.push_back(entry.path().filename().string());
    paths.push_back(folder + names.back());
  }
}

}  // namespace

bool mini_CopyFile(const std::string& sourceFolder, const std::string& targetFolder) {
  try {
    return CopyFolder(sourceFolder, targetFolder);
  } catch (const std::exception&) {
    DebugOut("{OXR} catch::mini_CopyFile");
    return false;
  }
}

bool mini_DeleteFile(const std::string& path, bool toRecycleBin) {
  TProfiler profiler("mini_DeleteFile");
  DebugOut("{OXR} mini_DeleteFile::start");
  try {
    if (DeleteTargets(path, toRecycleBin)) return true;
  } catch (const std::exception&) {
    DebugOut("{OXR} catch::mini_DeleteFile");
    return false;
  }
  DebugOut("{OXR} mini_DeleteFile::end");
  return false;
}

namespace {
// The paths listed are full and expanded: no "." or ".." steps, a relative folder taken from here.
std::string SearchRoot(const std::string& folder) {
  std::string root = folder;
  if (!root.empty()) {
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(folder), ec);
    if (!ec) root = full.lexically_normal().string();
  }
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root + '/';
}
}  // namespace

void FindFilesRecursive(const std::string& folder, const std::string& mask, std::vector<std::string>* list,
                        const std::string& suffix) {
  FindFilesRecursive(folder, std::vector<TMaskAndSuffix>{{mask, suffix}}, list);
}

void FindFilesRecursive(const std::string& folder, const std::vector<TMaskAndSuffix>& masks,
                        std::vector<std::string>* list) {
  // Results are appended and the caller's list is not cleared, unlike in ListImageFiles.
  if (!list || masks.empty()) return;
  const std::string root = SearchRoot(folder);
  std::vector<std::string> paths, names;
  try {
    Walk(root, paths, names);
  } catch (const std::exception&) {
    // what was found so far is searched
  }
  // One walk serves all the masks, and the results are grouped by mask: "b.bmp" comes before
  // "a.jpg" when "*.bmp" is given first. A name matching two masks is listed twice, each time with
  // that mask's suffix.
  for (const TMaskAndSuffix& m : masks)
    for (std::size_t i = 0; i < names.size(); ++i)
      if (MatchesMask(names[i], m.Mask)) list->push_back(paths[i] + m.Suffix);
}

void ListImageFiles(const std::string& folder, std::vector<std::string>* list) {
  if (!list) return;
  list->clear();
  FindFilesRecursive(folder, {{"*.bmp", ""}, {"*.jpg", ""}, {"*.jpeg", ""}, {"*.png", ""}, {"*.gif", ""}}, list);
}

std::string MakeHiddenSibling(const std::string& folder, std::string_view suffix) {
  fs::path p = fs::path(folder).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "." + p.filename().string() + std::string(suffix) + std::to_string(rd() % 1000000000u);
    const fs::path candidate = p.parent_path() / name;
    // Creating the folder is itself the test for a free name, so two processes cannot both get the
    // same one. For "/data/old/" and suffix ".new" the result looks like "/data/.old.new123".
    if (::mkdir(candidate.c_str(), 0777) == 0) return candidate.string();
    // Only a name already taken is worth another try; any other error would repeat, so the result
    // is empty at once.
    if (errno != EEXIST) return {};
  }
  return {};
}
