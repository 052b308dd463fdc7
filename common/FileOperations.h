#pragma once
// Copying and deleting folder trees, searching them for files, and a fresh folder beside one.
#include <string>
#include <string_view>
#include <vector>

// Copies everything in sourceFolder (files and subfolders) into targetFolder, creating it with its
// parents and replacing files of the same name. True also when the source folder does not exist.
// False for an empty, relative or root path, a target inside the source, and when anything could
// not be copied; a symbolic link is copied only when it points to a file inside the source tree.
bool mini_CopyFile(const std::string& sourceFolder, const std::string& targetFolder);

// Deletes a file, a folder tree, or the entries of a folder that match a mask in the last path
// element ("/x/*.*", names compared without case), for good or into the Trash. When the first
// attempt fails a second one deletes only the files and leaves the folders. Symbolic links are
// deleted themselves, never what they point to. False for an empty, relative or root path and when
// both attempts fail; a mask that matches nothing in an existing folder succeeds.
bool mini_DeleteFile(const std::string& path, bool toRecycleBin);

// Adds folder + relative path + suffix for every entry matching the mask in the folder and all its
// subfolders: the matches of each subfolder before those of the folder itself, and within one
// folder in name order without case. Matching folders are listed too; linked folders are not
// entered. Nothing happens for a null list.
void FindFilesRecursive(const std::string& folder, const std::string& mask, std::vector<std::string>* list,
                        const std::string& suffix);

// The same as FindFilesRecursive for each mask with its suffix in turn, from one walk of the folder.
struct TMaskAndSuffix {
  std::string Mask;
  std::string Suffix;
};
void FindFilesRecursive(const std::string& folder, const std::vector<TMaskAndSuffix>& masks,
                        std::vector<std::string>* list);

// Clears the list, then searches for "*.bmp", "*.jpg", "*.jpeg", "*.png" and "*.gif", in this order.
void ListImageFiles(const std::string& folder, std::vector<std::string>* list);

// A fresh hidden folder beside the given one ("." + its name + a suffix + random digits), created;
// empty on failure.
std::string MakeHiddenSibling(const std::string& folder, std::string_view suffix);
