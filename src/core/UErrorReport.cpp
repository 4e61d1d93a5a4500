/*
 * Holds one process-wide report handler; ShowErrorReport passes the report to it when set and
 * otherwise prints it to standard error.
 */
#include "core/UErrorReport.h"

#include <cstdio>

namespace {
TErrorReportHandler& Handler() {
    static TErrorReportHandler handler;
    return handler;
}
} // namespace

void SetErrorReportHandler(TErrorReportHandler handler) {
    Handler() = std::move(handler);
}

void ShowErrorReport(const QString& message, const QString& details) {
    if (Handler()) {
        Handler()(message, details);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
    // Empty details add no blank line.
    if (!details.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(details));
    }
}
