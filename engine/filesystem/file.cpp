/*
 * Finds files by asking the registered providers in order of registration; the first to return a
 * File wins. The providers sit in one shared static table that must stay packed from slot 0,
 * because lookup and counting stop at the first null. Registering into a full table does nothing.
 */
#include "engine/filesystem/file.h"

namespace zephra::filesystem {

bool File::readExact(void* destination, uint32_t count) {
    uint32_t before = position_;
    if (!read(destination, count)) return false;
    // A read can report success yet move fewer bytes, so the distance moved decides.
    return position_ - before == count;
}

IProvider* ProviderTable::slots[ProviderTable::kCapacity] = {};

int ProviderTable::count() {
    int n = 0;
    while (n < kCapacity && slots[n]) ++n;
    return n;
}

IProvider* ProviderTable::at(int index) {
    if (index < 0 || index >= kCapacity) return nullptr;
    return slots[index];
}

File* openFile(const char* fileName) {
    if (!fileName) return nullptr;
    for (IProvider* provider : ProviderTable::slots) {
        if (!provider) break;
        if (File* file = provider->open(fileName)) return file;
    }
    return nullptr;
}

void registerProvider(IProvider* provider) {
    if (!provider) return;
    for (IProvider*& slot : ProviderTable::slots) {
        if (!slot) {
            slot = provider;
            return;
        }
    }
}

void unregisterProvider(IProvider* provider) {
    if (!provider) return;
    auto& slots = ProviderTable::slots;
    for (int i = 0; i < ProviderTable::kCapacity; ++i) {
        if (slots[i] != provider) continue;
        // Closes the gap and keeps the order; a hole would hide the providers behind it from
        // openFile.
        for (int j = i; j + 1 < ProviderTable::kCapacity; ++j) slots[j] = slots[j + 1];
        slots[ProviderTable::kCapacity - 1] = nullptr;
        return;
    }
}

void unregisterAllProviders() {
    resetProviders();
}

void resetProviders() {
    for (IProvider*& slot : ProviderTable::slots) slot = nullptr;
}

}  // namespace zephra::filesystem
