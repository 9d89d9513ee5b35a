/*
 * Checks how the program decides where and how to start: the caption built from a version, the
 * code for a first or normal run, and the folder that holds its settings. Qt Test runs a slot once
 * for each row supplied by the slot of the same name ending in _data. The folder tests work on the
 * real disk through one shared file system object, with temporary directories that vanish when the
 * test function returns.
 */
#include "startup.h"

#include "testfiles.h"

#include "linuxfilesystem.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

LinuxFileSystem disk;

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void caption_data();
    void caption();
    void firstRunCode_data();
    void firstRunCode();
    void appPathOfWritableFolder();
    void appPathFallsBackToConfigFolder();
    void appPathOfAnInstalledProgramIsTheConfigFolder_data();
    void appPathOfAnInstalledProgramIsTheConfigFolder();

private:
};

void tst_Startup::caption_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("caption");
    // Only the minor number is padded, to two digits: 1, 5, 9 gives 1.05.9, while the revision 9
    // stays a single digit. The leading space is part of the expected text.
    QTest::newRow("a one-digit minor is zero-filled") << 1 << 5 << 9 << u" Pilo - 1.05.9"_s;
    QTest::newRow("a two-digit minor stays") << 1 << 12 << 9 << u" Pilo - 1.12.9"_s;
    QTest::newRow("the first version") << 0 << 1 << 0 << u" Pilo - 0.01.0"_s;
    QTest::newRow("a long revision") << 2 << 0 << 123 << u" Pilo - 2.00.123"_s;
}

void tst_Startup::caption()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, caption);
    QCOMPARE(Startup::caption({major, minor, revision}), caption);
}

void tst_Startup::firstRunCode_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("code");
    QTest::newRow("a settings file makes a normal start") << QStringList{u"Pilo.v1d"_s} << 0;
    QTest::newRow("the settings file wins over the legacy data")
        << QStringList{u"Pilo.v1d"_s, u"wsq4.ddd"_s} << 0;
    QTest::newRow("legacy data alone") << QStringList{u"wsq4.ddd"_s} << 1;
    QTest::newRow("nothing at all") << QStringList{} << 99;
    QTest::newRow("other files do not count") << QStringList{u"kekka.txt"_s} << 99;
    // Linux file names are case-sensitive, so a plain lookup of wsq4.ddd would miss this file; the
    // match has to ignore case.
    QTest::newRow("legacy data named in upper case") << QStringList{u"WSQ4.DDD"_s} << 1;
    QTest::newRow("legacy data with an upper-case extension") << QStringList{u"wsq4.DDD"_s} << 1;
    // The trailing slash tells the test body to create a directory instead of a file.
    QTest::newRow("a folder of the legacy name does not count")
        << QStringList{u"wsq4.ddd/"_s} << 99;
}

void tst_Startup::firstRunCode()
{
    QFETCH(QStringList, files);
    QFETCH(int, code);
    // Each row gets a fresh, empty directory, so files from one row can't affect the next.
    QTemporaryDir dir;
    for (const QString &name : files) {
        if (name.endsWith(u'/'))
            QVERIFY(QDir(dir.path()).mkdir(name));
        else
            writeBytes(dir.filePath(name), "x");
    }
    // The cast lets the result be compared with the int column.
    QCOMPARE(int(Startup::firstRunCode(disk, dir.path())), code);
}

void tst_Startup::appPathOfWritableFolder()
{
    QTemporaryDir dir;
    // The folder goes in with a trailing slash and must come back without it.
    QCOMPARE(Startup::resolveAppPath(disk, dir.path() + u'/', dir.filePath(u"config"_s)),
             dir.path());
}

void tst_Startup::appPathFallsBackToConfigFolder()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"gone"_s);
    // Neither home nor .config exists yet, so the whole chain of parents has to be created, which
    // the isDir check below confirms.
    const QString config = dir.filePath(u"home/.config/Pilo"_s);
    const QString path = Startup::resolveAppPath(disk, missing, config);
    QCOMPARE(path, config);
    QVERIFY(QFileInfo(path).isDir());
}

void tst_Startup::appPathOfAnInstalledProgramIsTheConfigFolder_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::newRow("a program in /usr/bin") << u"/usr/bin"_s;
    QTest::newRow("a program in /usr/local/bin") << u"/usr/local/bin"_s;
    QTest::newRow("a program in /opt") << u"/opt/pilo/bin"_s;
}

void tst_Startup::appPathOfAnInstalledProgramIsTheConfigFolder()
{
    // Also when the folder can be written, as it can for root: the settings stay per user.
    QFETCH(QString, programFolder);
    QTemporaryDir dir;
    const QString config = dir.filePath(u"home/.config/Pilo"_s);
    QCOMPARE(Startup::resolveAppPath(disk, programFolder, config), config);
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
