#pragma once
// The recycle bin: the freedesktop Trash of the user's data home.
#include <string>

// $XDG_DATA_HOME/Trash (default ~/.local/share/Trash).
std::string TrashDir();
// Moves the file, link or folder (not what a link points to) into the Trash's "files" folder and
// records its origin in "info/<name>.trashinfo". False, with the item left in place, on failure.
bool MoveToTrash(const std::string& path);
