#pragma once
// Writes each message as one time-stamped line to a file; an empty file name writes nothing.

#include "core/ULogAppender.h"

class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(QString fileName) : FileName(std::move(fileName)) {}
    void Append(const QString& text) override;

    QString FileName;
};
