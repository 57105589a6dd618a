#pragma once

// The sink of every failure path: the operation as Class::method, then one or two details.
// It shows nothing to the player; tests may install an observer to see the reports.
void ReportError(const char* operation, const char* detail1 = nullptr, const char* detail2 = nullptr);

using ReportObserver = void (*)(const char* operation, const char* detail1, const char* detail2);
void SetReportObserver(ReportObserver observer);
