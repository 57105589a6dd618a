#pragma once
// Files the program writes for itself ("game.ini", "nl.sav"): replaced whole in one step,
// never written through a link, and never the only copy of bytes it could not read.
#include <functional>

#include "engine/core/engine_string.h"

namespace zephra::filesystem {

class StorageFile;

// Puts the file at from in the place of the file at to in one step (rename), so a reader
// sees either the old or the new file, never a part of one. The new file's contents reach
// the disk before the rename and the folder's entry after it, so that after a power loss
// the place holds one complete file, old or new. A link at to is replaced, not followed.
bool replaceFile(const char* from, const char* to);

// Writes the file at target anew: write fills a temporary file beside it, which then
// replaces target (replaceFile). The temporary file is made for this write alone
// (kOpenCreateExclusive: a link planted at its name is never followed, nor a file there
// emptied); when "<target>.tmp" is taken by anything, a file a killed run left, a link or
// a folder, the next free "<target>.tmp-N" serves. When write returns false or any step
// fails, the temporary file goes and target stays as it was.
bool writeFileReplacing(const char* target, const std::function<bool(StorageFile&)>& write);

// Whether anything (a file, a folder, a link, even a broken one) has the name path.
bool entryExists(const char* path);

// Gives the entry at path a second name beside it, "<path>.<tag>", or "<path>.<tag>-N" for
// the first N from 2 that is free, so that its bytes outlive a later replacement of path:
// a hard link where the system allows one, else the entry itself moves there. An earlier
// kept entry is never replaced. True, with kept set to the new name, when the bytes are
// kept; true with kept empty when nothing has the name path; false when they could not be
// kept.
bool keepBeside(const char* path, const char* tag, EngineString* kept);

// Removes a file; false when it could not be removed.
bool removeFile(const char* path);

}  // namespace zephra::filesystem
