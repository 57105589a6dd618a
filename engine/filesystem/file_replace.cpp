#include "engine/filesystem/file_replace.h"

#include <cstdio>

namespace zephra::filesystem {

bool replaceFile(const char* from, const char* to) {
    return from && to && std::rename(from, to) == 0;
}

bool removeFile(const char* path) {
    return path && std::remove(path) == 0;
}

}  // namespace zephra::filesystem
