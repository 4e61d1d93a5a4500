#pragma once
// Small text helpers shared by every subsystem.

#include <QString>
#include <QStringList>

// Trims the whole text, then cuts it at every separator; the parts are not trimmed.
// An empty text gives one empty part.
QStringList SplitText(const QString& text, QChar separator);

// Part before / after the first occurrence of separator; both empty when it does not occur.
QString TextBefore(const QString& text, const QString& separator);
QString TextAfter(const QString& text, const QString& separator);

// Booleans in name=value lists and composed texts: "-1" true, "0" false.
QString BoolToText(bool value);
// Lenient read: "-1", "1", "true", "yes" (any case, trimmed) and any non-zero number are true;
// anything else (including empty) gives the default.
bool TextToBool(const QString& text, bool defaultValue = false);

// "1"/"0" booleans of session files.
QString BoolToFileText(bool value);

// A text that starts and ends with the quote character loses them and every doubled quote inside
// becomes one; any other text is returned unchanged.
QString DequotedText(const QString& text, QChar quote);

// Position of a name in a list of database names: the entry spelt exactly so, else the only entry that
// differs from it in letter case alone; -1 when there is none or several such (MySQL table names and
// quoted Oracle names can be case-sensitive, so two of them are never guessed between).
qsizetype IndexOfNameCaseRule(const QStringList& names, const QString& name);
// That rule in words, for messages.
QString NameCaseRuleText();
