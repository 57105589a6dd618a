#pragma once

namespace zephra::filesystem {

// Puts the file at from in the place of the file at to in one step (rename), so a reader
// sees either the old or the new file, never a part of one. The new file's contents reach
// the disk before the rename and the folder's entry after it, so that after a power loss
// the place holds one complete file, old or new.
bool replaceFile(const char* from, const char* to);

// Removes a file; false when it could not be removed.
bool removeFile(const char* path);

}  // namespace zephra::filesystem
