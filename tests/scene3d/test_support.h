/*
 * Gathers the operation names of error reports in one static list, fed by the report observer.
 * Making a log empties that list and installs the observer, and destroying it removes the
 * observer, so a second log made meanwhile wipes the first one's entries.
 */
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

