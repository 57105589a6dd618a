// Whole archives through the package provider: every entry opened, read in parts, read
// past its end, and closed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/filesystem/file.h"
#include "engine/filesystem/pak_provider.h"

namespace {

char gFolder[64];
char gArchive[80];

// The archive goes first, since rmdir removes only an empty folder.
void removeFolder() {
    ::unlink(gArchive);
    ::rmdir(gFolder);
}

// Makes the temporary folder on the first call and keeps it until exit, so each input overwrites
// the same archive.
const char* folder() {
    if (!gFolder[0]) {
        std::snprintf(gFolder, sizeof gFolder, "/tmp/nl-fuzz-pak-XXXXXX");
        if (!mkdtemp(gFolder)) std::abort();
        std::snprintf(gArchive, sizeof gArchive, "%s/fuzz.pak", gFolder);
        std::atexit(removeFolder);
    }
    return gFolder;
}

bool writeArchive(const uint8_t* data, size_t size) {
    folder();
    int fd = ::open(gArchive, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    // One write may take fewer bytes than asked, so the rest is offered again until all is out or
    // a call fails.
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeArchive(data, size)) return 0;
    CCorvexPakProvider provider{EngineString(folder())};
    std::vector<uint8_t> buffer;
    int opened = 0;
    // The limit counts entries visited, not just those that open, because continue still runs the
    // increment.
    for (zephra::filesystem::File* f = provider.first(); f && opened < 64; f = provider.next(f), ++opened) {
        if (!f->open()) continue;
        uint32_t size = f->size();
        // Opened entries hold exactly their size; only those that fit the archive open.
        if (size > (64u << 20)) __builtin_trap();
        // The spare byte keeps the buffer non-empty for an entry of size 0.
        buffer.resize(size + 1);
        // An entry of 5 bytes is read as 2 and then 3. That leaves the position at the end, where
        // one more byte must be refused without moving it.
        uint32_t half = size / 2;
        if (!f->read(buffer.data(), half)) __builtin_trap();
        if (!f->read(buffer.data() + half, size - half)) __builtin_trap();
        if (f->read(buffer.data(), 1)) __builtin_trap();
        if (f->position() != size) __builtin_trap();
        f->seek(0);
        f->close();
    }
    return 0;
}
