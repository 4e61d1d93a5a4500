#pragma once
// The error report dialog's call point. The front end installs the dialog; without one the report
// goes to standard error, so the engine never needs a display.

#include <QString>
#include <functional>

using TErrorReportHandler = std::function<void(const QString& message, const QString& details)>;
void SetErrorReportHandler(TErrorReportHandler handler);
void ShowErrorReport(const QString& message, const QString& details = {});
