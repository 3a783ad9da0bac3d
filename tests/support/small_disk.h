#pragma once

// A small disk for tests of saves that fail for want of space: a tmpfs of a given size mounted
// on a folder for the object's lifetime. Mounting needs the right to (root, or CAP_SYS_ADMIN);
// without it `mounted()` is false and `error()` says why, for the test to skip.

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace keyquill::test {

class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes)
        : folder_(folder) {
        QDir().mkpath(folder_);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=700";
        if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0,
                    options.constData()) == 0)
            mounted_ = true;
        else
            error_ = QStringLiteral("cannot mount a small disk: ") +
                     QString::fromLocal8Bit(std::strerror(errno));
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }
    QString error() const { return error_; }

    // Takes every free byte with a filler file; false when nothing could be written.
    bool fill() {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'x');
        for (qint64 chunk : {qint64(page.size()), qint64(1)})
            while (filler.write(page.constData(), chunk) == chunk) {
            }
        return filler.size() > 0;
    }
    // Frees what `fill` took.
    void release() { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return folder_ + QStringLiteral("/.filler"); }

    QString folder_;
    bool mounted_ = false;
    QString error_;
};

} // namespace keyquill::test
