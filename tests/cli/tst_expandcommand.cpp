/*
 * Checks what pilo-cli expand prints for a name format, without renaming anything. Rows come from
 * the shared tables of worked examples, with a few command line cases added, and pass through
 * expand(), which runs the command and returns its output and exit code. Results are compared with
 * the whole of standard output, so the tab, the mark and the final newline count as well. Tests in
 * which numbers depend on names already taken fill a fresh temporary folder first. Wrong arguments
 * must end with exit code 2, a message and no output.
 */
#include "workedexamples.h"

#include "clirun.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

class tst_ExpandCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsTheMainWindowExpansion_data();
    void printsTheMainWindowExpansion();
    void printsTheSettingsWindowExpansion_data();
    void printsTheSettingsWindowExpansion();
    void numbersAgainstTheFolder_data();
    void numbersAgainstTheFolder();
    void startsFromTheDefaults_data();
    void startsFromTheDefaults();
    void refusesWrongArguments_data();
    void refusesWrongArguments();

private:
    // Puts the subcommand in front of the arguments. A working folder matters only to tests that
    // leave out --destdir.
    static CliRun expand(const QStringList &arguments, const QString &workingFolder = {})
    {
        return runCli(QStringList{u"expand"_s} + arguments, workingFolder);
    }
};

// The expected line is the new name, a tab, the stamp mark as a number and a newline. The table
// holds dirmode as a number, and any value but 0 turns the switch on.
void tst_ExpandCommand::printsTheMainWindowExpansion_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("dirmode");
    QTest::addColumn<QString>("line");
    for (const pilo::test::FormatExample &e : pilo::test::formatExamples) {
        QTest::newRow(e.row) << e.format << (e.dirmode != 0)
                             << e.newname + u'\t' + QString::number(e.stampmark) + u'\n';
    }
    // Without the "--" the test puts before the format, "--@Y2" would look like an option. Its
    // dashes are kept as plain text and @Y2 gives 99, hence --99.JPG.
    QTest::newRow("a format that begins like an option, behind the end of the options")
        << u"--@Y2"_s << false << u"--99.JPG\t0\n"_s;
}

void tst_ExpandCommand::printsTheMainWindowExpansion()
{
    QFETCH(QString, format);
    QFETCH(bool, dirmode);
    QFETCH(QString, line);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The empty destination folder keeps numbers in a format from meeting names that happen to
    // exist elsewhere.
    QStringList arguments{u"--date"_s,    pilo::test::exampleDate,
                          u"--curname"_s, pilo::test::exampleCurname,
                          u"--destdir"_s, dir.path()};
    if (dirmode)
        arguments << u"--dirmode"_s;
    const CliRun o = expand(arguments << u"--"_s << format);
    QCOMPARE(o.exitCode, 0);
    QCOMPARE(QString::fromUtf8(o.out), line);
    QCOMPARE(o.err, QString());
}

void tst_ExpandCommand::printsTheSettingsWindowExpansion_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("testresult");
    for (const pilo::test::SampleExample &e : pilo::test::sampleExamples)
        QTest::newRow(e.row) << e.format << e.testresult;
}

// With --sample the output is the text and a newline, with no tab or mark. The date is given as
// --date=value and the name as two arguments, so both ways of writing a value are covered.
void tst_ExpandCommand::printsTheSettingsWindowExpansion()
{
    QFETCH(QString, format);
    QFETCH(QString, testresult);
    const CliRun o = expand({u"--sample"_s, u"--date=%1"_s.arg(pilo::test::sampleExampleDate),
                             u"--curname"_s, pilo::test::exampleCurname, format});
    QCOMPARE(o.exitCode, 0);
    QCOMPARE(QString::fromUtf8(o.out), testresult + u'\n');
}

// `max` is the digit put behind @N, `tno` the start, `tnoz` the step, and `present` the names
// already in the folder.
void tst_ExpandCommand::numbersAgainstTheFolder_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("tno");
    QTest::addColumn<QString>("tnoz");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("newname");
    for (const pilo::test::SequenceExample &e : pilo::test::sequenceExamples)
        QTest::newRow(e.row) << int(e.max) << e.tno << e.tnoz << e.present << e.newname;
    // "-5" begins like an option but must be taken as the value of --start. It fills the two
    // places of @N2 as it stands, giving 991225_-5.JPG.
    QTest::newRow("a negative start as the value of its option")
        << 2 << u"-5"_s << u"001"_s << QStringList() << u"991225_-5.JPG"_s;
}

void tst_ExpandCommand::numbersAgainstTheFolder()
{
    QFETCH(int, max);
    QFETCH(QString, tno);
    QFETCH(QString, tnoz);
    QFETCH(QStringList, present);
    QFETCH(QString, newname);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Empty files will do, since it is their names that make a number taken.
    for (const QString &name : present)
        writeBytes(dir.filePath(name), {});
    // The date is plain text in the format, so @N is the only part to expand and --date can be
    // left out. A max of 2 makes the format 991225_@N2.
    const CliRun o = expand({u"--curname"_s, pilo::test::exampleCurname, u"--destdir"_s, dir.path(),
                             u"--start"_s, tno, u"--step"_s, tnoz, u"991225_@N%1"_s.arg(max)});
    QCOMPARE(o.exitCode, 0);
    QCOMPARE(QString::fromUtf8(o.out), newname + u"\t0\n"_s);
}

void tst_ExpandCommand::startsFromTheDefaults_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("line");
    // The default date is 1999:01:01 01:01:01, so the parts join to 1999 01 01 01 01 01 without
    // the spaces. With no --curname there is no extension to add.
    QTest::newRow("the date parts of a fresh main window, no old name, no extension")
        << u"@Y4@M2@D2@H2@M@S"_s << QStringList() << u"19990101010101\t0\n"_s;
    QTest::newRow("numbers start at 0001 and look in the working folder")
        << u"@N4"_s << QStringList() << u"0001\t0\n"_s;
    // 0001 and 0002 are taken, so two steps of 1 from the start lead to 0003.
    QTest::newRow("numbers step by 001 past names taken in the working folder")
        << u"@N4"_s << QStringList{u"0001"_s, u"0002"_s} << u"0003\t0\n"_s;
}

// Passes the format alone. The files go into the working folder, which has to serve as the
// destination when --destdir is absent.
void tst_ExpandCommand::startsFromTheDefaults()
{
    QFETCH(QString, format);
    QFETCH(QStringList, present);
    QFETCH(QString, line);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : present)
        writeBytes(dir.filePath(name), {});
    const CliRun o = expand({format}, dir.path());
    QCOMPARE(o.exitCode, 0);
    QCOMPARE(QString::fromUtf8(o.out), line);
}

// `message` is a part of the error text that names the argument at fault or the layout wanted, so
// the rest of the wording may change freely.
void tst_ExpandCommand::refusesWrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no format") << QStringList{u"--dirmode"_s} << u"名前フォーマット"_s;
    QTest::newRow("two formats") << QStringList{u"@Y2"_s, u"@M2"_s} << u"名前フォーマット"_s;
    QTest::newRow("an unknown option") << QStringList{u"--year"_s, u"@Y2"_s} << u"--year"_s;
    // --start stands last, so there is nothing behind it that could be taken as its value.
    QTest::newRow("an option without its value")
        << QStringList{u"@Y2"_s, u"--start"_s} << u"--start"_s;
    QTest::newRow("a switch given a value")
        << QStringList{u"--sample=1"_s, u"@Y2"_s} << u"--sample"_s;
    QTest::newRow("a date in another layout")
        << QStringList{u"--date"_s, u"1999-12-25"_s, u"@Y2"_s} << u"YYYY:MM:DD HH:MM:SS"_s;
    // Length and separators are right here and only the "x" is wrong, so a check of the layout
    // alone would let it through.
    QTest::newRow("a date with letters where digits belong")
        << QStringList{u"--date"_s, u"1999:12:2x 14:05:09"_s, u"@Y2"_s} << u"YYYY:MM:DD HH:MM:SS"_s;
}

void tst_ExpandCommand::refusesWrongArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun o = expand(arguments);
    QCOMPARE(o.exitCode, 2);
    // Nothing may reach standard output on a refusal, or a script could take it for a file name.
    QCOMPARE(QString::fromUtf8(o.out), QString());
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
}

QTEST_GUILESS_MAIN(tst_ExpandCommand)
#include "tst_expandcommand.moc"
