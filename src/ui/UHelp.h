#pragma once
// Help pages: HTML files under the program's "help" folder (or the installed documentation folder),
// opened in the browser.

#include <QString>

class QWidget;

// Opens the page (a path under the help folder); says so when no help is installed.
void ShowHelpTopic(QWidget* parent, const QString& topic);
// Opens a file or web address with the desktop's handler.
void OpenWithDesktop(const QString& fileOrUrl);
