#pragma once
// Help pages: HTML files under the program's "help" folder (or the installed documentation folder),
// opened in the browser.

#include <QString>

class QWidget;

// Opens the page (a path under the help folder); says so when no help is installed.
void ShowHelpTopic(QWidget* parent, const QString& topic);
// Opens a file or web address with the desktop's handler.
void OpenWithDesktop(const QString& fileOrUrl);

// The maker's pages, opened in the desktop's browser or mail program; nothing is fetched or run here.
QString HomepageUrl();
// A new mail to the support address naming this version.
QString SupportMailUrl();
// The download page, told the running version so it can say whether a newer one exists.
QString CheckUpdateUrl();
