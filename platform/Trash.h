#pragma once
// The recycle bin: the freedesktop Trash of the user's data home ($XDG_DATA_HOME/Trash, default
// ~/.local/share/Trash), with an info file per item so that file managers can restore it.
#include <string>

std::string TrashFolder();
// Moves a file or folder into the Trash; false, with the reason in *error, when it cannot (another
// file system included: nothing is copied or deleted then).
bool MoveToTrash(const std::string& path, std::string* error = nullptr);
