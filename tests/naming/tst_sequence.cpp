/*
 * Checks how toushino finds a free numbered name and how nameTaken decides that a name is held. A
 * numbering test makes a temporary folder, fills namehead, nametail and destdir of a MainState,
 * calls toushino with a digit count, a start and a step, and reads the result back from the same
 * state. The _data functions feed rows to the test functions of the same name, with the examples
 * shared through workedexamples.h coming first in the main table. The folders are real ones, so
 * the answers about taken names come from the disk.
 */
#include "namelookup.h"
#include "sequence.h"
#include "workedexamples.h"

#include "faultyfilesystem.h"
#include "testfiles.h"

#include "linuxfilesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

LinuxFileSystem disk;

} // namespace

class tst_Sequence : public QObject
{
    Q_OBJECT

private slots:
    void findsTheFirstFreeNumber_data();
    void findsTheFirstFreeNumber();
    void looksEachNameUpOnce_data();
    void looksEachNameUpOnce();
    void aMissingFolderGivesTheFirstCandidate();
    void aNameDifferingInCaseIsTakenAsTheFileSystemSays();
    void looksNamesUpInTheFolder_data();
    void looksNamesUpInTheFolder();
    void anEmptyFolderTextMeansTheWorkingFolder();
};

// max is the number of digits, tno the start and tnoz the step, both as text, and present names
// the files made beforehand. A value streamed into a row must have the type of its column, hence
// int(e.max) for a qint16.
void tst_Sequence::findsTheFirstFreeNumber_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("tno");
    QTest::addColumn<QString>("tnoz");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("newname");

    for (const test::SequenceExample &e : test::sequenceExamples)
        QTest::newRow(e.row) << int(e.max) << e.tno << e.tnoz << e.present << e.newname;

    const QStringList none;
    QTest::newRow("an empty start gives zeros")
        << 2 << QString() << u"001"_s << none << u"991225_00.JPG"_s;
    QTest::newRow("a start without a number gives zeros")
        << 3 << u"abc"_s << u"001"_s << none << u"991225_000.JPG"_s;
    QTest::newRow("a start of 99 fits two digits")
        << 2 << u"99"_s << u"001"_s << none << u"991225_99.JPG"_s;
    // A start too long for the digits is replaced by 1 and not cut: 100 with two digits gives 01,
    // not 00.
    QTest::newRow("a start of 100 does not fit two digits")
        << 2 << u"100"_s << u"001"_s << none << u"991225_01.JPG"_s;
    QTest::newRow("a start of 10 does not fit one digit")
        << 1 << u"10"_s << u"001"_s << none << u"991225_1.JPG"_s;
    QTest::newRow("three digits hold a start of 150")
        << 3 << u"0150"_s << u"001"_s << none << u"991225_150.JPG"_s;
    QTest::newRow("a step of 5 never gives the numbers in between")
        << 2 << u"0001"_s << u"005"_s << QStringList{u"991225_01.JPG"_s, u"991225_06.JPG"_s}
        << u"991225_11.JPG"_s;
    // 90 + 20 = 110 needs three digits, so the search ends and the name of 90 stays although it is
    // taken. A caller can therefore get back a name that is in use.
    QTest::newRow("a step that skips past the last number leaves the taken start")
        << 2 << u"0090"_s << u"020"_s << QStringList{u"991225_90.JPG"_s} << u"991225_90.JPG"_s;
    QTest::newRow("a negative start keeps its minus sign")
        << 2 << u"-5"_s << u"001"_s << none << u"991225_-5.JPG"_s;
    // The fill counts the sign as one of the characters: -5 filled to four gives 00-5.
    QTest::newRow("a negative start is zero-filled in front of its sign")
        << 4 << u"-5"_s << u"001"_s << none << u"991225_00-5.JPG"_s;
    QTest::newRow("a negative step counts downwards")
        << 2 << u"0005"_s << u"-1"_s << QStringList{u"991225_05.JPG"_s, u"991225_04.JPG"_s}
        << u"991225_03.JPG"_s;
    // -9 - 1 = -10 has three characters, and the last two of them, 10, make the name.
    QTest::newRow("counting down past -9 keeps the last two characters")
        << 2 << u"-9"_s << u"-1"_s << QStringList{u"991225_-9.JPG"_s} << u"991225_10.JPG"_s;
    QTest::newRow("a step of 0 with a taken start ends at once")
        << 2 << u"0001"_s << u"0"_s << QStringList{u"991225_01.JPG"_s} << u"991225_01.JPG"_s;
    QTest::newRow("a step without a number with a taken start ends at once")
        << 2 << u"0001"_s << u"x"_s << QStringList{u"991225_01.JPG"_s} << u"991225_01.JPG"_s;
    QTest::newRow("a step of 0 with a free start takes it")
        << 2 << u"0001"_s << u"0"_s << none << u"991225_01.JPG"_s;
    // 9e9 is 9000000000, far above 32767, and is then treated like a step of 0: the search ends at
    // the start, taken or not.
    QTest::newRow("a step beyond the 16-bit range counts as no step")
        << 2 << u"0001"_s << u"9e9"_s << QStringList{u"991225_01.JPG"_s} << u"991225_01.JPG"_s;
    QTest::newRow("a start beyond the 16-bit range counts as 0")
        << 2 << u"9e99"_s << u"001"_s << none << u"991225_00.JPG"_s;
    QTest::newRow("a start with an exponent")
        << 2 << u"1e1"_s << u"001"_s << none << u"991225_10.JPG"_s;
    // A half goes to the even neighbour; rounding halves up would give 03 here.
    QTest::newRow("a start of 2.5 rounds to the even 2")
        << 2 << u"2.5"_s << u"001"_s << none << u"991225_02.JPG"_s;
    QTest::newRow("a start of -32769 lies below the 16-bit range and counts as 0")
        << 2 << u"-32769"_s << u"001"_s << none << u"991225_00.JPG"_s;
    const QStringList startTaken{u"991225_01.JPG"_s};
    QTest::newRow("a step of 9e99 counts as no step")
        << 2 << u"0001"_s << u"9e99"_s << startTaken << u"991225_01.JPG"_s;
    QTest::newRow("a step of -32769 counts as no step")
        << 2 << u"0001"_s << u"-32769"_s << startTaken << u"991225_01.JPG"_s;
    QTest::newRow("a step of abc counts as no step")
        << 2 << u"0001"_s << u"abc"_s << startTaken << u"991225_01.JPG"_s;
    // With one digit, -32768 is written as its last character, 8. That name is taken and the next
    // number, -32769, is out of range, so the name with 8 stands.
    QTest::newRow("counting below the 16-bit range ends the search")
        << 1 << u"-32768"_s << u"-1"_s << QStringList{u"991225_8.JPG"_s} << u"991225_8.JPG"_s;
}

void tst_Sequence::findsTheFirstFreeNumber()
{
    QFETCH(int, max);
    QFETCH(QString, tno);
    QFETCH(QString, tnoz);
    QFETCH(QStringList, present);
    QFETCH(QString, newname);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : present)
        writeBytes(dir.filePath(name), {});

    MainState state;
    state.namehead = u"991225_"_s;
    state.nametail = u".JPG"_s;
    state.destdir = dir.path() + u'/';
    toushino(state, disk, qint16(max), {tno, tnoz});
    QCOMPARE(state.newname, newname);
    // seqtext must be the number part of the name alone: in 991225_05.JPG the head has 7
    // characters, and the max = 2 characters after it are 05.
    QCOMPARE(state.seqtext, newname.mid(state.namehead.size(), max));
    QCOMPARE(state.namehead, u"991225_"_s);
    QCOMPARE(state.nametail, u".JPG"_s);
}

// lookups counts the different names a walk meets, not its steps. In the first row 5 down to 0
// gives six names, -1 to -5 repeat the digits 1 to 5, and -6 to -9 bring the other four, which
// makes 10. The walk still runs on to -32768, whose last digit is in the result.
void tst_Sequence::looksEachNameUpOnce_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("tno");
    QTest::addColumn<QString>("tnoz");
    QTest::addColumn<QString>("newname");
    QTest::addColumn<int>("lookups");
    // Every number of `max` digits is taken; the minus forms -1 to -9 are free.
    QTest::newRow("counting down through ten taken names to the end of the 16-bit range")
        << 1 << u"5"_s << u"-1"_s << u"991225_8.JPG"_s << 10;
    // From -32768 up to -10 the last two characters run through 00 to 99, all taken, which makes
    // 100 lookups. The number -9 then gives a free name at the 101st.
    QTest::newRow("counting up from the bottom of the 16-bit range still finds the minus forms")
        << 2 << u"-32768"_s << u"1"_s << u"991225_-9.JPG"_s << 101;
}

void tst_Sequence::looksEachNameUpOnce()
{
    QFETCH(int, max);
    QFETCH(QString, tno);
    QFETCH(QString, tnoz);
    QFETCH(QString, newname);
    QFETCH(int, lookups);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int limit = max == 1 ? 10 : 100;
    for (int i = 0; i < limit; ++i)
        writeBytes(
            dir.filePath(u"991225_"_s + QString::number(i).rightJustified(max, u'0') + u".JPG"_s),
            {});

    // The size of this object's log is compared with the expected lookups, so one more logged call
    // in toushino would break the count.
    FaultyFileSystem fs(disk);
    MainState state;
    state.namehead = u"991225_"_s;
    state.nametail = u".JPG"_s;
    state.destdir = dir.path() + u'/';
    toushino(state, fs, qint16(max), {tno, tnoz});
    QCOMPARE(state.newname, newname);
    QCOMPARE(fs.log.size(), lookups);
}

// No entry can hold a name in a folder that does not exist, so the first candidate stands. The
// empty last argument starts the count at 1, unlike an empty start text, which gives zeros in the
// table above.
void tst_Sequence::aMissingFolderGivesTheFirstCandidate()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MainState state;
    state.namehead = u"A"_s;
    state.destdir = dir.filePath(u"not-made-yet/"_s);
    toushino(state, disk, 3, {});
    QCOMPARE(state.newname, u"A001"_s);
}

void tst_Sequence::aNameDifferingInCaseIsTakenAsTheFileSystemSays()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"991225_01.JPG"_s), {});
    // Whether the volume ignores letter case is asked of the volume, by opening the other name.
    const bool ignoresCase = QFile(dir.filePath(u"991225_01.jpg"_s)).open(QIODevice::ReadOnly);

    MainState state;
    state.namehead = u"991225_"_s;
    state.nametail = u".jpg"_s;
    state.destdir = dir.path() + u'/';
    toushino(state, disk, 2, {});
    QCOMPARE(state.newname, ignoresCase ? u"991225_02.jpg"_s : u"991225_01.jpg"_s);
}

void tst_Sequence::looksNamesUpInTheFolder_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a file holds its name") << u"file"_s << true;
    QTest::newRow("a folder holds its name") << u"folder"_s << true;
    // A lookup that followed the link would find no target and report the name as free, although
    // the link itself holds it.
    QTest::newRow("a link that points nowhere holds its name") << u"link"_s << true;
    QTest::newRow("a name with nothing of that name is free") << u"nothing"_s << false;
}

void tst_Sequence::looksNamesUpInTheFolder()
{
    QFETCH(QString, entry);
    QFETCH(bool, taken);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"x01.JPG"_s);
    if (entry == u"file"_s)
        writeBytes(path, {});
    else if (entry == u"folder"_s)
        makeFolders(path);
    else if (entry == u"link"_s)
        makeLink(dir.filePath(u"gone"_s), path);
    QCOMPARE(nameTaken(disk, dir.path() + u'/', u"x01.JPG"_s), taken);
}

void tst_Sequence::anEmptyFolderTextMeansTheWorkingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"x01.JPG"_s), {});
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const bool takenHere = nameTaken(disk, QString(), u"x01.JPG"_s);
    // The working folder belongs to the whole process. It is set back before the result is
    // checked, because a failing QVERIFY leaves the function at once and later tests would then
    // start from the wrong folder.
    QVERIFY(QDir::setCurrent(before));
    QVERIFY(takenHere);
}

QTEST_GUILESS_MAIN(tst_Sequence)
#include "tst_sequence.moc"
