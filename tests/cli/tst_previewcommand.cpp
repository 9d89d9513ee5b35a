/*
 * Runs the preview command on one file at a time and compares its standard output, three lines,
 * with the name, the date text and the new path that are expected. The table-driven tests build a
 * fresh temporary folder for each row, with files already there that take up numbers, and write
 * "~" for that folder, since its path is known only at run time. The corpus test derives the three
 * texts from the ground-truth rows. Failures split in two: exit code 1 for a file or a folder
 * below that the command cannot take, 2 for arguments it refuses.
 */
#include "clirun.h"
#include "corpus.h"
#include "groundtruth.h"
#include "readerfixtures.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// pilo-cli preview: the three texts the preview of one file leaves in Text1, Text2 and Text3.
class tst_PreviewCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsTheThreeTexts_data();
    void printsTheThreeTexts();
    void previewsEveryCorpusFile();
    void aFileThatIsNotThereHasNoPreview();
    void recursivePreviewsAFileOfAFolderBelow_data();
    void recursivePreviewsAFileOfAFolderBelow();
    void badArgumentsShowUsage_data();
    void badArgumentsShowUsage();
};

namespace {

// Standard output as the three texts would print them, blanks at their ends kept.
QByteArray textsOut(const QString &text1, const QString &text2, const QString &text3)
{
    return (text1 + u'\n' + text2 + u'\n' + text3 + u'\n').toUtf8();
}

} // namespace

void tst_PreviewCommand::printsTheThreeTexts_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("texts"); // "~" in Text3 stands for the folder

    // The format gives 99, 12 and 25 from the Exif date, then a number of two digits.
    // 991225_01.JPG is already in the folder, so the first free number is 02.
    QTest::newRow("the traced example of a camera file")
        << QStringList{u"@Y2@M2@D2_@N2"_s} << u"DSC00123.JPG"_s
        << QStringList{u"DSC00123.JPG"_s, u"Exif情報 = 1999:12:25 14:05:09 "_s,
                       u"~/991225_02.JPG"_s};
    // Counting begins at 5, and 991225_05.JPG is free, so the file that holds 01 plays no part.
    // The row also passes one value as a word of its own and the other behind an equals sign.
    QTest::newRow("a start and a step of the numbering")
        << QStringList{u"@Y2@M2@D2_@N2"_s, u"--start"_s, u"5"_s, u"--step=5"_s} << u"DSC00123.JPG"_s
        << QStringList{u"DSC00123.JPG"_s, u"Exif情報 = 1999:12:25 14:05:09 "_s,
                       u"~/991225_05.JPG"_s};
    // 199912 holds the numbers 01 and 02, so the file gets 03; counting in the source folder would
    // give 02.
    QTest::newRow("a folder format numbers in its folder")
        << QStringList{u"@Y2@M2@D2_@N2"_s, u"@y4@m2"_s} << u"DSC00123.JPG"_s
        << QStringList{u"DSC00123.JPG"_s, u"Exif情報 = 1999:12:25 14:05:09 "_s,
                       u"~/199912/991225_03.JPG"_s};
    // The format's "01" is plain text here and yields the name that is taken. Without a number
    // token there is no next name to try: the first text gets two asterisks and the third reads
    // Error.
    QTest::newRow("a clash of a format without a number")
        << QStringList{u"@Y2@M2@D2_01"_s} << u"DSC00123.JPG"_s
        << QStringList{u"**DSC00123.JPG"_s, u"Exif情報 = 1999:12:25 14:05:09 "_s, u"Error"_s};
    QTest::newRow("a file without a date")
        << QStringList{u"@Y2@M2@D2_@N2"_s} << u"plain.JPG"_s
        << QStringList{u"plain.JPG"_s, u"Exif情報が見つかりません"_s, u"Error"_s};
    QTest::newRow("a file without a date and the fallback")
        << QStringList{u"@Y2@M2@D2_@N2"_s, u"--fallback"_s} << u"plain.JPG"_s
        << QStringList{u"plain.JPG"_s, u"Time情報 = 2004/05/06 07:08:09"_s, u"~/040506_01.JPG"_s};
    // The same format in full-width and Japanese tokens, led by one that takes the time stamp: the
    // date of 2004 wins although the file has an Exif date of 1999.
    QTest::newRow("the time-stamp token")
        << QStringList{u"＠T＠年２＠月２＠日２_＠通２"_s} << u"DSC00123.JPG"_s
        << QStringList{u"DSC00123.JPG"_s, u"Time情報 = 2004/05/06 07:08:09"_s,
                       u"~/040506_01.JPG"_s};
    QTest::newRow("a PMP file") << QStringList{u"@Y2@M2@D2_@N2"_s} << u"CAM.pmp"_s
                                << QStringList{u"CAM.pmp"_s, u"pmp 情報 = 1998:07:06 05:04:03 "_s,
                                               u"~/980706_01.pmp"_s};
}

void tst_PreviewCommand::printsTheThreeTexts()
{
    QFETCH(QStringList, options);
    QFETCH(QString, entry);
    QFETCH(QStringList, texts);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"DSC00123.JPG"_s),
               jpegFile({exifSegment(cameraTiff(Order::Intel, "1999:12:25 14:05:09"))}));
    writeBytes(dir.filePath(u"plain.JPG"_s), jpegFile({jfifSegment()}));
    writeBytes(dir.filePath(u"CAM.pmp"_s), pmpFile({98, 7, 6, 5, 4, 3}));
    // CAM.pmp gets no set time stamp, as its row reads the date from the file's header.
    for (const QString &name : {u"DSC00123.JPG"_s, u"plain.JPG"_s})
        setModified(dir.filePath(name), QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)));
    // Empty files are enough here: it is the name that takes up a number, not the content.
    writeBytes(dir.filePath(u"991225_01.JPG"_s), {});
    QVERIFY(QDir(dir.path()).mkpath(u"199912"_s));
    writeBytes(dir.filePath(u"199912/991225_01.JPG"_s), {});
    writeBytes(dir.filePath(u"199912/991225_02.JPG"_s), {});

    const CliRun run = runCli(QStringList{u"preview"_s, dir.path(), entry} + options);
    QCOMPARE(run.exitCode, 0);
    // replace() changes a string in place, so it works on a copy of the third text.
    QCOMPARE(run.out, textsOut(texts[0], texts[1], QString(texts[2]).replace(u"~"_s, dir.path())));
}

void tst_PreviewCommand::previewsEveryCorpusFile()
{
    PILO_REQUIRE_CORPUS();
    QString error;
    const QList<GroundRow> rows = groundRows(&error);
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    for (const GroundRow &row : rows) {
        // A readerr of 10 goes with the text for missing Exif data, other values but 0 with the
        // one for a missing date.
        QString text2
            = row.readerr == 10 ? u"Exif情報が見つかりません"_s : u"日付情報が見つかりません"_s;
        QString text3 = u"Error"_s;
        if (row.readerr == 0) {
            text2 = u"Exif情報 = "_s + row.dtstamp;
            const QString &d = row.dtstamp;
            // Cuts the short date out of the stamp: "1999:12:25 14:05:09 " gives 99, 12 and 25.
            // The extension runs from the first dot of the old name. Two pictures of one day both
            // expect 01, which holds only as long as a preview leaves no file behind.
            text3 = corpusDir() + u'/' + d.mid(2, 2) + d.mid(5, 2) + d.mid(8, 2) + u"_01"_s
                    + row.file.mid(row.file.indexOf(u'.'));
        }
        const CliRun run = runCli({u"preview"_s, corpusDir(), row.file, u"@Y2@M2@D2_@N2"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, textsOut(row.file, text2, text3));
    }
}

void tst_PreviewCommand::aFileThatIsNotThereHasNoPreview()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"DSC00123.JPG"_s), jpegFile({exifSegment(cameraTiff(Order::Intel))}));

    // Named in another letter case, as the shell would not find it either.
    const CliRun run
        = runCli({u"preview"_s, u"."_s, u"dsc00123.jpg"_s, u"@Y2@M2@D2_@N2"_s}, dir.path());
    // The arguments are well formed and only the file is missing, so the code is 1, not 2. The
    // test needs a file system that tells upper from lower case.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    // The whole error text is compared: the path is written out in full although the folder was
    // given as ".", and no usage follows.
    QCOMPARE(run.err, u"ファイルがありません: "_s + dir.filePath(u"dsc00123.jpg"_s) + u'\n');
}

void tst_PreviewCommand::recursivePreviewsAFileOfAFolderBelow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Standard output, or for an exit code of 1 the start of standard error; "~" the folder.
    QTest::addColumn<QString>("shown");
    // 991225_01.JPG lies in 100CANON itself, so the number 02 shows that names are looked up in
    // the file's own folder.
    QTest::newRow("without a folder format the file is named in its own folder")
        << QStringList{u"100CANON/DSC00123.JPG"_s, u"@Y2@M2@D2_@N2"_s} << 0
        << u"DSC00123.JPG\nExif情報 = 1999:12:25 14:05:09 \n~/100CANON/991225_02.JPG\n"_s;
    // The folder 1999 is expected beside 100CANON, not in it, and does not exist yet, so counting
    // starts at 01.
    QTest::newRow("a relative folder format names a folder in the folder asked for")
        << QStringList{u"100CANON/DSC00123.JPG"_s, u"@Y2@M2@D2_@N2"_s, u"@Y4"_s} << 0
        << u"DSC00123.JPG\nExif情報 = 1999:12:25 14:05:09 \n~/1999/991225_01.JPG\n"_s;
    QTest::newRow("a file of a hidden folder is none the run takes")
        << QStringList{u".hidden/DSC00123.JPG"_s, u"@Y2"_s} << 1
        << u"--recursive はこのフォルダに入りません（隠しフォルダかフォルダへのシンボリックリンクです）: ~/.hidden"_s;
    QTest::newRow("a file behind a link to a folder is none the run takes")
        << QStringList{u"100LINK/DSC00123.JPG"_s, u"@Y2"_s} << 1
        << u"--recursive はこのフォルダに入りません（隠しフォルダかフォルダへのシンボリックリンクです）: ~/100LINK"_s;
    QTest::newRow("a folder that is not there") << QStringList{u"999CANON/DSC00123.JPG"_s, u"@Y2"_s}
                                                << 1 << u"フォルダがありません: ~/999CANON"_s;
}

void tst_PreviewCommand::recursivePreviewsAFileOfAFolderBelow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir top(dir.path());
    for (const QString &folder : {u"100CANON"_s, u".hidden"_s})
        QVERIFY(top.mkpath(folder));
    // The hidden folder gets the same good picture, so that its folder alone can be the reason for
    // refusing it.
    const QByteArray picture
        = jpegFile({exifSegment(cameraTiff(Order::Intel, "1999:12:25 14:05:09"))});
    writeBytes(top.filePath(u"100CANON/DSC00123.JPG"_s), picture);
    writeBytes(top.filePath(u"100CANON/991225_01.JPG"_s), {});
    writeBytes(top.filePath(u".hidden/DSC00123.JPG"_s), picture);
    QVERIFY(QFile::link(top.filePath(u"100CANON"_s), top.filePath(u"100LINK"_s)));

    const CliRun run = runCli(QStringList{u"preview"_s, u"--recursive"_s, dir.path()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    shown.replace(u"~"_s, dir.path());
    // On failure only the start of the error text is compared, so more may follow it.
    if (exitCode == 0)
        QCOMPARE(QString::fromUtf8(run.out), shown);
    else
        QVERIFY2(run.err.startsWith(shown), qPrintable(run.err));
}

void tst_PreviewCommand::badArgumentsShowUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("no format") << QStringList{u"."_s, u"a.JPG"_s};
    QTest::newRow("too many texts") << QStringList{u"."_s, u"a.JPG"_s, u"F"_s, u"M"_s, u"X"_s};
    QTest::newRow("an unknown option") << QStringList{u"."_s, u"a.JPG"_s, u"F"_s, u"--size"_s};
    QTest::newRow("a start without its value")
        << QStringList{u"."_s, u"a.JPG"_s, u"F"_s, u"--start"_s};
    QTest::newRow("a fallback with a value")
        << QStringList{u"."_s, u"a.JPG"_s, u"F"_s, u"--fallback=1"_s};
    // A folder in the file name is refused without --recursive; the two rows after the next one
    // show that --recursive still takes no path that climbs out with ".." or starts at the root.
    QTest::newRow("a file name with a folder") << QStringList{u"."_s, u"sub/a.JPG"_s, u"F"_s};
    QTest::newRow("a file name leading out of the folder with --recursive")
        << QStringList{u"--recursive"_s, u"."_s, u"../a.JPG"_s, u"F"_s};
    QTest::newRow("a file name from the root with --recursive")
        << QStringList{u"--recursive"_s, u"."_s, u"/tmp/a.JPG"_s, u"F"_s};
    QTest::newRow("a folder that is not there")
        << QStringList{u"/nonexistent-folder-of-pilo"_s, u"a.JPG"_s, u"F"_s};
}

void tst_PreviewCommand::badArgumentsShowUsage()
{
    QFETCH(QStringList, arguments);
    const CliRun run = runCli(QStringList{u"preview"_s} + arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
}

QTEST_GUILESS_MAIN(tst_PreviewCommand)
#include "tst_previewcommand.moc"
