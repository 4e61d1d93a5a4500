/*
 * Mounts a tmpfs over a folder for the object's lifetime and detaches it on destruction, but only
 * if the mount succeeded, which needs root and is reported by Mounted. Fill then lets a test meet
 * a nearly full disk.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <sys/mount.h>

// A tiny tmpfs over a folder for the lifetime of the object (root only).
class TTinyDisk {
public:
    TTinyDisk(const QString& folder, const QByteArray& options) : FFolder(folder) {
        QDir().mkpath(folder);
        FMounted = ::mount("tmpfs", folder.toUtf8().constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TTinyDisk() {
        if (FMounted) {
            ::umount2(FFolder.toUtf8().constData(), MNT_DETACH);
        }
    }
    bool Mounted() const { return FMounted; }
    // Leaves about `left` bytes free.
    void Fill(qint64 left) const {
        QFile filler(FFolder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly)) {
            return;
        }
        const QByteArray block(1024, 'f');
        // Writes 1 KiB blocks to a filler file until a short write, a failed flush, the folder
        // vanishing, or free space falling to the limit ends the loop.
        while (QFileInfo(FFolder).exists()) {
            if (filler.write(block) != block.size() || !filler.flush()) {
                break;
            }
            QStorageInfo info(FFolder);
            // Refreshes before each check so the reading follows the last write.
            info.refresh();
            if (info.bytesAvailable() <= left) {
                break;
            }
        }
    }

private:
    QString FFolder;
    bool FMounted = false;
};
