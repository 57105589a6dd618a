#pragma once
#include <string>
#include <vector>

#include "engine/core/report_error.h"

namespace scene3dtest {

// Collects the reports made while it lives.
class ReportLog {
public:
    ReportLog() {
        log().clear();
        SetReportObserver(&ReportLog::observe);
    }
    ~ReportLog() { SetReportObserver(nullptr); }
    const std::vector<std::string>& operations() const { return log(); }
    bool has(const std::string& operation) const {
        for (const std::string& op : log())
            if (op == operation) return true;
        return false;
    }

private:
    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }
    static void observe(const char* operation, const char*, const char*) { log().push_back(operation ? operation : ""); }
};

}  // namespace scene3dtest

#include <cstring>

#include "engine/filesystem/file.h"

namespace scene3dtest {

// A file over bytes in memory, named as given.
class MemoryFile : public zephra::filesystem::File {
public:
    MemoryFile(const char* name, std::string bytes) : bytes_(std::move(bytes)) {
        name_.assign(name);
        size_ = static_cast<uint32_t>(bytes_.size());
    }
    bool read(void* destination, uint32_t count) override {
        if (!open_ || position_ + uint64_t{count} > size_) return false;
        std::memcpy(destination, bytes_.data() + position_, count);
        position_ += count;
        return true;
    }
    bool seek(uint32_t position) override {
        if (position > size_) return false;
        position_ = position;
        return true;
    }
    bool open() override {
        open_ = true;
        position_ = 0;
        ++opens;
        return true;
    }
    bool close() override {
        open_ = false;
        return true;
    }
    bool isOpen() override { return open_; }

    int opens = 0;

private:
    std::string bytes_;
    bool open_ = false;
};

}  // namespace scene3dtest
