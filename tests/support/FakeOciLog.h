#pragma once
// The fake Oracle client logs every misuse it sees (leaked handles, statements not released, work left
// uncommitted at logoff, bad buffers...) as a "violation" line of its call log; a test that used it
// must fail on any of them, whatever else it checks.

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Fails the running test on each violation line of the log at path from byte offset from on, and
// returns the log's current size (the offset for the next check).
inline qint64 ExpectNoFakeViolations(const QString& path, qint64 from = 0) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    if (from > 0 && from <= file.size()) {
        file.seek(from);
    }
    const QByteArray text = file.readAll();
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("violation")) {
            ADD_FAILURE() << "fake Oracle client: " << line.toStdString();
        }
    }
    return file.pos();
}
