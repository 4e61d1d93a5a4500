#pragma once
// Points the per-user configuration and documents folders at fresh temporary folders for the
// lifetime of the object.

#include "support/TestEnv.h"

#include <QFile>

class TTempDocuments {
public:
    TTempDocuments() {
        QFile dirs(FConfig.Path() + QStringLiteral("/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly)) {
            dirs.write("XDG_DOCUMENTS_DIR=\"" + FDocs.path().toUtf8() + "\"\n");
        }
    }
    QString Path() const { return FDocs.path(); }

private:
    TTempConfigHome FConfig;
    QTemporaryDir FDocs;
};
