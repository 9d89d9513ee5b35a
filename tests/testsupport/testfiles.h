#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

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

// Sets the last modification time of a fixture file to `seconds` since 1970-01-01 00:00:00 UTC,
// an instant told without any time zone.
inline void setModifiedSeconds(const QString &path, qint64 seconds)
{
    const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    QVERIFY2(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0,
             qPrintable(path));
}

// The local time zone is Berlin's (one hour ahead of UTC in winter, two in summer) while this
// lives, so that a test of local time fails where the code took UTC.
class InBerlin
{
public:
    InBerlin()
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
    }
    ~InBerlin()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    InBerlin(const InBerlin &) = delete;
    InBerlin &operator=(const InBerlin &) = delete;

private:
    bool m_had;
    QByteArray m_saved;
};

} // namespace pilo::test
