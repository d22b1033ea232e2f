#pragma once
// An empty folder of its own as the current directory while it lives, and
// its files byte for byte: the ground of every test that loads or saves.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace corvisel {

class ScratchFolder
{
public:
    ScratchFolder() : m_previous(QDir::currentPath())
    {
        if (!m_folder.isValid() || !QDir::setCurrent(m_folder.path()))
            qFatal("no scratch folder: %s", qPrintable(m_folder.errorString()));
    }

    ~ScratchFolder()
    {
        // Rights a test took away are given back, so that the folder can go.
        QFile::setPermissions(m_folder.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const QFileInfo &info :
             QDir(m_folder.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!info.isSymLink())
                QFile::setPermissions(info.filePath(),
                                      info.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir::setCurrent(m_previous);
    }

    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    QString path() const { return m_folder.path(); }

    // A file of the current folder, written or read whole.
    static void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(name);
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(name));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    static QByteArray read(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

} // namespace corvisel
