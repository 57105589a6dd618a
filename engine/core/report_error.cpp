/*
 * Passes reports on to a single installed observer; with none set, they are dropped.
 */
#include "engine/core/report_error.h"

namespace {
ReportObserver g_observer = nullptr;
}

void ReportError(const char* operation, const char* detail1, const char* detail2) {
    if (g_observer) g_observer(operation, detail1, detail2);
}

void SetReportObserver(ReportObserver observer) {
    g_observer = observer;
}
