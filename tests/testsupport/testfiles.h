#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

namespace pilo::test {

// Writes a whole fixture file, failing the test when it cannot.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A fixture file of `size` bytes that takes no room on the disk (all zeros).
inline void writeSparse(const QString &path, qint64 size)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QVERIFY2(f.resize(size), qPrintable(path));
}

// Makes a fixture folder and every missing folder above it.
inline void makeFolders(const QString &path)
{
    QVERIFY2(QDir().mkpath(path), qPrintable(path));
}

// Makes the symbolic link `link` to `target` (which need not exist).
inline void makeLink(const QString &target, const QString &link)
{
    QVERIFY2(QFile::link(target, link), qPrintable(link));
}

// The whole contents of a file, empty when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The names in a folder (files, folders and the rest, hidden ones too) in name order.
inline QStringList folderNames(const QString &path)
{
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets the last modification time of a fixture file, failing the test when it cannot.
inline void setModified(const QString &path, const QDateTime &modified)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadWrite), qPrintable(path));
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace pilo::test
