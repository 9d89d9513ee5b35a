/*
 * Checks the preview of one list entry: `flclick` finds a file's date, builds the destination
 * folder and new name from the formats, and fills three texts. Most tests write a file into a
 * temporary folder, start from `windowState`, pass formats through `controlsFor`, and compare both
 * `MainState` and `PreviewTexts` afterwards. The rules that refuse a name are also tested directly
 * through `badFolderParts` and `badFileName`. A `FaultyFileSystem` around the real disk serves
 * where a test needs a failing call or a log of the calls made.
 */
#include "filenaming.h"

#include "faultyfilesystem.h"
#include "linuxfilesystem.h"
#include "mediafixtures.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The per-file naming and the preview of one list entry.
class tst_FileNaming : public QObject
{
    Q_OBJECT

private slots:
    void showsWhereTheDateCameFrom_data();
    void showsWhereTheDateCameFrom();
    void fallsBackToTheTimeStampOnlyWhenAsked_data();
    void fallsBackToTheTimeStampOnlyWhenAsked();
    void theTimeStampTokenNeverOpensTheImage();
    void theTimeStampGivesTheLocalDateParts_data();
    void theTimeStampGivesTheLocalDateParts();
    void aTimeStampThatCannotBeReadLeavesNoDate();
    void showsAnErrorForANameTheRunWouldNotMake_data();
    void showsAnErrorForANameTheRunWouldNotMake();
    void tellsWhyANameCannotBeMade_data();
    void tellsWhyANameCannotBeMade();
    void showsAClashOnlyForTheExactName_data();
    void showsAClashOnlyForTheExactName();
    void worksOutTheDestinationFolder_data();
    void worksOutTheDestinationFolder();
    void numbersInTheFolderTheFileGoesTo();
    void numbersInTheFormTheRunWrites_data();
    void numbersInTheFormTheRunWrites();
    void withoutACurrentEntryDoesNothing();
};

namespace {

// In the form @Y2@M2@D2 this time reads 040506, which no Exif date in these tests produces, so the
// name tells the two sources apart.
const QDateTime modified(QDate(2004, 5, 6), QTime(7, 8, 9));

QByteArray exifFile(const QByteArray &date)
{
    return jpegFile({exifSegment(cameraTiff(Order::Intel, date))});
}

// The main window as the activation leaves it, listing `folder`.
MainState windowState(const QString &folder)
{
    MainState ms;
    // These starting parts would give 990101 if the naming failed to replace them, which differs
    // from the names expected below.
    ms.dtyear = u"1999"_s;
    ms.dtmonth = ms.dtday = ms.dthour = ms.dtmin = ms.dtsec = u"01"_s;
    // `destdir` stays unset here, so the tests that compare it see what `flclick` worked out.
    ms.curdir = folder;
    return ms;
}

// Without a folder format the file stays in the current folder. `form` keeps its defaults, and a
// test that needs another written form sets it on the returned object.
NamingControls controlsFor(const QString &format, const std::optional<QString> &folderFormat = {})
{
    NamingControls controls;
    controls.format = format;
    controls.folderFormat = folderFormat;
    return controls;
}

} // namespace

// Each row pairs a source with its `datesrc` value: 1 for Exif, 4 for a PMP header, 5 for a
// scanned text, 6 for a video and 2 for no date. The value 3, for the time stamp, is covered by
// later tests. The rows share the format @Y2@M2@D2_@N2, so 1999:12:25 becomes 991225_01.
void tst_FileNaming::showsWhereTheDateCameFrom_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("datesrc");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("newname"); // "" for the text "Error" in Text3

    QTest::newRow("an Exif date") << u"DSC00123.JPG"_s << exifFile("1999:12:25 14:05:09") << 1
                                  << u"Exif情報 = 1999:12:25 14:05:09 "_s << u"991225_01.JPG"_s;
    // The header holds a two-digit year: 98 is shown as 1998 and goes into the name as 98 again.
    QTest::newRow("a PMP header date")
        << u"CAM.pmp"_s << pmpFile({98, 7, 6, 5, 4, 3}) << 4 << u"pmp 情報 = 1998:07:06 05:04:03 "_s
        << u"980706_01.pmp"_s;
    // The text is read year first, so 03/04/05 means 5 April 2003 and the name starts with 030405.
    QTest::newRow("a date text found by the scan")
        << u"scan.jpg"_s << jpegFile({jfifSegment(), segment(0xFE, "03/04/05 06:07:08")}) << 5
        << u"jpg 情報 = 2003:04:05 06:07:08 "_s << u"030405_01.jpg"_s;
    // The clock time is kept as the video states it: 15:27:12 with +0800 stays 15:27:12 and is not
    // converted.
    QTest::newRow("a video's date")
        << u"IMG_0001.MOV"_s << movieFile("qt  ", keysMeta("2019-02-12T15:27:12+0800")) << 6
        << u"Movie情報 = 2019:02:12 15:27:12 "_s << u"190212_01.MOV"_s;
    // The text 99/02/22 lies behind the TIFF block and would pass for a date if the scan also
    // covered RAW files.
    QTest::newRow("a RAW file without a date is not scanned for one")
        << u"DSC0001.ARW"_s << tiffBlock(Order::Intel, {0x010F}, {}) + QByteArray("99/02/22") << 2
        << u"Exif情報が見つかりません"_s << QString();
    QTest::newRow("no Exif information and no date text")
        << u"plain.JPG"_s << jpegFile({jfifSegment()}) << 2 << u"Exif情報が見つかりません"_s
        << QString();
    // The message differs from the row before: here Exif information exists but yields no date,
    // while there the file has none at all.
    QTest::newRow("Exif information without a date tag")
        << u"notag.JPG"_s
        << jpegFile({exifSegment(tiffBlock(Order::Intel, {0x8769}, {{0x0132, "x"}}))}) << 2
        << u"日付情報が見つかりません"_s << QString();
    // An implausible year counts as no date, so the preview shows an error and not a name starting
    // with 250101.
    QTest::newRow("an Exif date with an implausible year")
        << u"year.JPG"_s << exifFile("2525:01:01 00:00:00") << 2 << u"日付情報が見つかりません"_s
        << QString();
}

void tst_FileNaming::showsWhereTheDateCameFrom()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, datesrc);
    QFETCH(QString, text2);
    QFETCH(QString, newname);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(name), bytes);
    LinuxFileSystem disk;
    MainState ms = windowState(dir.path());
    PreviewTexts texts;
    // The single call fills both `ms` and `texts`, and the checks below cover the two together so
    // that the window and the naming state cannot drift apart.
    flclick(ms, disk, name, controlsFor(u"@Y2@M2@D2_@N2"_s), texts);

    QCOMPARE(int(ms.datesrc), datesrc);
    QCOMPARE(ms.srcpath, dir.filePath(name));
    QCOMPARE(ms.curname, name);
    QCOMPARE(ms.destdir, dir.path() + u'/');
    QCOMPARE(texts.text1, name);
    QCOMPARE(texts.text2, text2);
    QCOMPARE(texts.text3, newname.isEmpty() ? u"Error"_s : dir.path() + u'/' + newname);
}

void tst_FileNaming::fallsBackToTheTimeStampOnlyWhenAsked_data()
{
    QTest::addColumn<int>("exiffallback");
    QTest::newRow("the fallback on takes the time stamp") << 1;
    // The setting is a number, not a flag: only 1 turns the fallback on, and 5 acts like off
    // although it is not zero.
    QTest::newRow("any other value shows the error") << 5;
}

void tst_FileNaming::fallsBackToTheTimeStampOnlyWhenAsked()
{
    QFETCH(int, exiffallback);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"plain.JPG"_s), jpegFile({jfifSegment()}));
    // The file has no date of its own, so this time stamp is the only one the fallback can find.
    setModified(dir.filePath(u"plain.JPG"_s), modified);
    LinuxFileSystem disk;
    MainState ms = windowState(dir.path());
    ms.exiffallback = qint16(exiffallback);
    PreviewTexts texts;
    flclick(ms, disk, u"plain.JPG"_s, controlsFor(u"@Y2@M2@D2_@N2"_s), texts);

    QCOMPARE(texts.text1, u"plain.JPG"_s);
    if (exiffallback == 1) {
        QCOMPARE(int(ms.datesrc), 3);
        QCOMPARE(texts.text2, u"Time情報 = 2004/05/06 07:08:09"_s);
        QCOMPARE(texts.text3, dir.path() + u"/040506_01.JPG"_s);
    } else {
        // Even though the time stamp was there to be read, the date counts as missing and the name
        // is not made.
        QCOMPARE(int(ms.datesrc), 2);
        QCOMPARE(texts.text2, u"Exif情報が見つかりません"_s);
        QCOMPARE(texts.text3, u"Error"_s);
    }
}

void tst_FileNaming::theTimeStampTokenNeverOpensTheImage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"DSC00123.JPG"_s);
    writeBytes(path, exifFile("1999:12:25 14:05:09"));
    setModified(path, modified);
    LinuxFileSystem disk;
    // No failure is set up here; the wrapper is used for its log of the calls that pass through
    // it.
    FaultyFileSystem logged(disk);
    MainState ms = windowState(dir.path());
    PreviewTexts texts;
    // The tokens are written in full-width characters and work like the plain ones. ＠T only picks
    // the source and leaves nothing in the name, which is 040506_01.
    flclick(ms, logged, u"DSC00123.JPG"_s, controlsFor(u"＠T＠年２＠月２＠日２_＠通２"_s), texts);

    QCOMPARE(int(ms.datesrc), 3);
    QCOMPARE(ms.dtyear + ms.dtmonth + ms.dtday + ms.dthour + ms.dtmin + ms.dtsec,
             u"20040506070809"_s);
    QCOMPARE(texts.text2, u"Time情報 = 2004/05/06 07:08:09"_s);
    QCOMPARE(texts.text3, dir.path() + u"/040506_01.JPG"_s);
    // The name alone would not show that the image was opened and its date thrown away, so the log
    // is searched for the call itself.
    QVERIFY2(!logged.log.contains(u"openRead "_s + path), qPrintable(logged.log.join(u'\n')));
}

void tst_FileNaming::theTimeStampGivesTheLocalDateParts_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QString>("text2");
    // The instant is 23:30:05 UTC on 15 January. Berlin is one hour ahead in winter, which makes
    // it 00:30:05 on the 16th, so a mix-up with UTC changes the day and not only the hour.
    QTest::newRow("a winter instant an hour before midnight UTC is the next day's first hour")
        << qint64(1074209405) << u"20040116003005"_s << u"Time情報 = 2004/01/16 00:30:05"_s;
    // The instant is 22:15:07 UTC on 1 July. With summer time Berlin is two hours ahead, giving
    // 00:15:07 on the 2nd; using the winter offset would leave it on the 1st.
    QTest::newRow("a summer instant is two hours ahead of UTC")
        << qint64(1088720107) << u"20040702001507"_s << u"Time情報 = 2004/07/02 00:15:07"_s;
}

// The date parts of a file's time stamp are those of the local time (here Berlin's), both for the
// time-stamp token and for the fallback of a file without a date.
void tst_FileNaming::theTimeStampGivesTheLocalDateParts()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, parts);
    QFETCH(QString, text2);
    // Declared before the first preview and kept in scope to the end, so that both passes of the
    // loop work in the same time zone.
    const InBerlin berlin;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"DSC00123.JPG"_s), jpegFile({jfifSegment()}));
    setModifiedSeconds(dir.filePath(u"DSC00123.JPG"_s), seconds);
    LinuxFileSystem disk;
    // The first pass asks for the time stamp with @T while the fallback is off. The second drops
    // @T and gets there because the image has no date. Both have to end with source 3 and the same
    // parts.
    for (const bool fallback : {false, true}) {
        MainState ms = windowState(dir.path());
        // A fresh state for each pass keeps the date parts of the first from hiding a failure in
        // the second.
        ms.exiffallback = fallback ? 1 : 0;
        PreviewTexts texts;
        flclick(ms, disk, u"DSC00123.JPG"_s,
                controlsFor(fallback ? u"@Y4@M2@D2@H2@分@秒"_s : u"@T@Y4@M2@D2@H2@分@秒"_s), texts);
        QCOMPARE(int(ms.datesrc), 3);
        QCOMPARE(ms.dtyear + ms.dtmonth + ms.dtday + ms.dthour + ms.dtmin + ms.dtsec, parts);
        QCOMPARE(texts.text2, text2);
        QCOMPARE(texts.text3, dir.path() + u'/' + parts + u".JPG"_s);
    }
}

void tst_FileNaming::aTimeStampThatCannotBeReadLeavesNoDate()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"a.JPG"_s), {});
    LinuxFileSystem disk;
    FaultyFileSystem faulty(disk);
    // The time stamp comes from the entry's information, so refusing that call takes away the only
    // source that @T allows.
    faulty.failOn(FaultyFileSystem::Op::EntryInfo, u"/a.JPG"_s, FailureKind::Denied);
    MainState ms = windowState(dir.path());
    PreviewTexts texts;
    flclick(ms, faulty, u"a.JPG"_s, controlsFor(u"@T@Y2_@N2"_s), texts);

    // An unreadable time stamp ends like a missing date, with source 2 and an error in place of a
    // name, and not with the parts left from the start.
    QCOMPARE(int(ms.datesrc), 2);
    QCOMPARE(texts.text1, u"a.JPG"_s);
    QCOMPARE(texts.text2, u"日付情報が見つかりません"_s);
    QCOMPARE(texts.text3, u"Error"_s);
}

void tst_FileNaming::showsAnErrorForANameTheRunWouldNotMake_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("folderFormat");
    QTest::addColumn<bool>("made");
    // @F0103 carries characters of the old name into the new one, here "a", the tab and "b". A
    // format without control characters can therefore still produce a name that is refused.
    QTest::newRow("an old name's tab taken into the name")
        << u"a\tb.JPG"_s << u"@F0103"_s << QString() << false;
    QTest::newRow("an old name's line end taken into a folder")
        << u"a\nb.JPG"_s << u"@Y2"_s << u"out/@F0103"_s << false;
    QTest::newRow("a folder format that leads out of the folder")
        << u"a.JPG"_s << u"@Y2"_s << u"../out"_s << false;
    QTest::newRow("a folder format with a part of one dot")
        << u"a.JPG"_s << u"@Y2"_s << u"out/./@Y4"_s << false;
    // The entry has no extension on purpose: one would be added after the format and turn the two
    // dots into an ordinary name.
    QTest::newRow("a name that is two dots") << u"a"_s << u".."_s << QString() << false;
    QTest::newRow("a file-name format with a separator")
        << u"a.JPG"_s << u"x/@Y2"_s << QString() << false;
    // The one row that is made: the parts are "..x" and "99..x.JPG", and neither consists of dots
    // alone.
    QTest::newRow("dots inside a part are no part of their own")
        << u"a.JPG"_s << u"@Y2..x"_s << u"out/..x"_s << true;
    QTest::newRow("a folder format whose last part is two dots")
        << u"a.JPG"_s << u"@Y2"_s << u"out/.."_s << false;
    QTest::newRow("an old name's delete character taken into the name")
        << u"a\u007Fb.JPG"_s << u"@F0103"_s << QString() << false;
    QTest::newRow("an old name's control character of Latin-1 taken into the name")
        << u"a\u0085b.JPG"_s << u"@F0103"_s << QString() << false;
}

void tst_FileNaming::showsAnErrorForANameTheRunWouldNotMake()
{
    QFETCH(QString, entry);
    QFETCH(QString, format);
    QFETCH(QString, folderFormat);
    QFETCH(bool, made);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(entry), exifFile("1999:12:25 14:05:09"));
    LinuxFileSystem disk;
    MainState ms = windowState(dir.path());
    PreviewTexts texts;
    // An empty column stands for no folder format at all, which means the current folder, and is
    // not passed on as an empty format.
    flclick(ms, disk, entry,
            controlsFor(format, folderFormat.isEmpty() ? std::nullopt
                                                       : std::optional<QString>(folderFormat)),
            texts);

    QCOMPARE(texts.text1, entry);
    // The date is found and shown for refused names too, so the error below comes from the name
    // and not from a missing date.
    QCOMPARE(texts.text2, u"Exif情報 = 1999:12:25 14:05:09 "_s);
    QCOMPARE(texts.text3 == u"Error"_s, !made);
}

// Each text is judged twice, as a folder path and as a file name. A separator divides parts in the
// first and is refused in the second, so the two reasons often differ.
void tst_FileNaming::tellsWhyANameCannotBeMade_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folderReason");
    QTest::addColumn<QString>("fileReason");
    const QString control = u"名前に制御文字は使えません"_s;
    const QString dots = u"名前を「.」や「..」にはできません"_s;
    const QString slash = u"ファイル名に「/」は使えません"_s;
    QTest::newRow("a plain name") << u"231103_0001.JPG"_s << QString() << QString();
    QTest::newRow("a path of plain parts") << u"/card/DCIM/202311"_s << QString() << slash;
    QTest::newRow("one dot") << u"."_s << dots << dots;
    QTest::newRow("two dots") << u".."_s << dots << dots;
    // Only parts of exactly one or two dots are refused; from three dots on it is a name like
    // others.
    QTest::newRow("three dots are a name") << u"..."_s << QString() << QString();
    QTest::newRow("a part of one dot inside") << u"out/./x"_s << dots << slash;
    QTest::newRow("a last part of two dots") << u"out/.."_s << dots << slash;
    QTest::newRow("dots before a name") << u"..x/.hidden"_s << QString() << slash;
    // Empty parts, as between two separators or after the last one, are accepted in a folder path.
    QTest::newRow("an empty part and a trailing separator") << u"a//b/"_s << QString() << slash;
    QTest::newRow("a tab") << u"a\tb"_s << control << control;
    QTest::newRow("a delete character") << u"a\u007Fb"_s << control << control;
    QTest::newRow("a control character of Latin-1") << u"a\u0085b"_s << control << control;
    QTest::newRow("a no-break space is a character like any")
        << u"a\u00A0b"_s << QString() << QString();
    // All three faults meet here: the folder check reports the control character, not the dots,
    // and the file check reports the separator before both.
    QTest::newRow("a control character after a part of dots")
        << u"../a\u0001"_s << control << slash;
}

// The reason a folder or file name cannot be made: a control character before a part of dots,
// a separator in a file name before either.
void tst_FileNaming::tellsWhyANameCannotBeMade()
{
    QFETCH(QString, name);
    QFETCH(QString, folderReason);
    QFETCH(QString, fileReason);
    // No reason means the name can be made; it is turned into an empty text to match the empty
    // columns above.
    QCOMPARE(badFolderParts(name).value_or(QString()), folderReason);
    QCOMPARE(badFileName(name).value_or(QString()), fileReason);
}

void tst_FileNaming::showsAClashOnlyForTheExactName_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<bool>("clash");
    QTest::newRow("a file of exactly the new name is a clash") << u"991225.JPG"_s << true;
    QTest::newRow("a file differing only in letter case is none") << u"991225.jpg"_s << false;
    // The trailing separator is only a mark for the test to make a folder instead of a file; it is
    // cut off before the folder is made.
    QTest::newRow("a folder of the new name is a clash") << u"991225.JPG/"_s << true;
}

void tst_FileNaming::showsAClashOnlyForTheExactName()
{
    QFETCH(QString, present);
    QFETCH(bool, clash);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"DSC00123.JPG"_s), exifFile("1999:12:25 14:05:09"));
    if (present.endsWith(u'/'))
        QVERIFY(QDir(dir.path()).mkdir(present.chopped(1)));
    else
        writeBytes(dir.filePath(present), {});
    LinuxFileSystem disk;
    MainState ms = windowState(dir.path());
    PreviewTexts texts;
    // The format has no running number, so a taken name cannot be avoided by counting on and has
    // to be reported.
    flclick(ms, disk, u"DSC00123.JPG"_s, controlsFor(u"@Y2@M2@D2"_s), texts);

    // A clash shows in two places: two asterisks before the old name and "Error" in place of the
    // new path. The date text stays as it would be without the clash.
    QCOMPARE(texts.text1, clash ? u"**DSC00123.JPG"_s : u"DSC00123.JPG"_s);
    QCOMPARE(texts.text2, u"Exif情報 = 1999:12:25 14:05:09 "_s);
    QCOMPARE(texts.text3, clash ? u"Error"_s : dir.path() + u"/991225.JPG"_s);
}

void tst_FileNaming::worksOutTheDestinationFolder_data()
{
    QTest::addColumn<std::optional<QString>>("folderFormat");
    QTest::addColumn<QString>("destdir"); // "~" stands for the current folder

    QTest::newRow("entry 0 is the current folder") << std::optional<QString>() << u"~/"_s;
    QTest::newRow("a folder format gets a separator at its end")
        << std::optional<QString>(u"@y4@m2"_s) << u"~/199912/"_s;
    QTest::newRow("a folder format ending in a separator gets no second one")
        << std::optional<QString>(u"@y4/@m2/"_s) << u"~/1999/12/"_s;
    // A format that starts with a separator is not placed under the current folder.
    QTest::newRow("an absolute folder format is taken as it is")
        << std::optional<QString>(u"/photos/@Y2@M2@D2"_s) << u"/photos/991225/"_s;
    // Only a missing format means the current folder. The same words given as a format are plain
    // text and name a subfolder.
    QTest::newRow("the text このフォルダ added as a format names a folder of that name")
        << std::optional<QString>(u"このフォルダ"_s) << u"~/このフォルダ/"_s;
}

void tst_FileNaming::worksOutTheDestinationFolder()
{
    QFETCH(std::optional<QString>, folderFormat);
    QFETCH(QString, destdir);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"DSC00123.JPG"_s), exifFile("1999:12:25 14:05:09"));
    LinuxFileSystem disk;
    MainState ms = windowState(dir.path());
    PreviewTexts texts;
    flclick(ms, disk, u"DSC00123.JPG"_s, controlsFor(u"@Y2@M2@D2_@N2"_s, folderFormat), texts);

    // `replace` changes `destdir` itself as well, so the comparison in the last check works on the
    // full path and not on the "~" form.
    const QString expected = destdir.replace(u"~"_s, dir.path());
    QCOMPARE(ms.destdir, expected);
    QCOMPARE(ms.newname, u"991225_01.JPG"_s);
    QCOMPARE(ms.dirmode, qint16(0));
    QCOMPARE(texts.text3, expected + u"991225_01.JPG"_s);
    // The current folder exists already and is left out of the check; other destinations must
    // still be missing after the preview.
    QVERIFY2(!QFileInfo::exists(expected) || destdir == dir.path() + u'/',
             "the preview makes no folder");
}

void tst_FileNaming::numbersInTheFolderTheFileGoesTo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"NOV.JPG"_s), exifFile("1999:11:30 10:00:00"));
    writeBytes(dir.filePath(u"DEC.JPG"_s), exifFile("1999:12:31 10:00:00"));
    QVERIFY(QDir(dir.path()).mkdir(u"199912"_s));
    // With _01 taken in December's folder the next number there is _02, while November's folder
    // does not exist yet and starts at _01.
    writeBytes(dir.filePath(u"199912/991231_01.JPG"_s), {});
    LinuxFileSystem disk;
    MainState ms = windowState(dir.path());
    const NamingControls controls = controlsFor(u"@Y2@M2@D2_@N2"_s, u"@y4@m2"_s);
    PreviewTexts texts;

    // November first, so that the preview of December starts from November's folder.
    flclick(ms, disk, u"NOV.JPG"_s, controls, texts);
    QCOMPARE(texts.text3, dir.path() + u"/199911/991130_01.JPG"_s);
    // The same `ms` is used on, still holding November's `destdir`. Counting there before the
    // folder is worked out anew would find _01 free and miss the file in 199912.
    flclick(ms, disk, u"DEC.JPG"_s, controls, texts);
    QCOMPARE(texts.text1, u"DEC.JPG"_s);
    QCOMPARE(texts.text3, dir.path() + u"/199912/991231_02.JPG"_s);
    flclick(ms, disk, u"NOV.JPG"_s, controls, texts);
    QCOMPARE(texts.text1, u"NOV.JPG"_s);
    QCOMPARE(texts.text3, dir.path() + u"/199911/991130_01.JPG"_s);
}

// The number is looked up under the name the run will write, while the preview keeps the spelling
// of the entry. With lower case, B.JPG is checked as 991225_01.jpg, found taken, and shown as
// 991225_02.JPG.
void tst_FileNaming::numbersInTheFormTheRunWrites_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("pmpCut");
    QTest::addColumn<LetterCase>("letterCase");
    QTest::addColumn<QString>("written"); // what the run made of the first file
    QTest::addColumn<QString>("newname"); // the second file's name, as spelled

    QTest::newRow("lower case: the first file went to _01 in lower case")
        << u"B.JPG"_s << exifFile("1999:12:25 11:00:00") << false << LetterCase::Lower
        << u"991225_01.jpg"_s << u"991225_02.JPG"_s;
    QTest::newRow("upper case: the first file went to _01 in upper case")
        << u"b.jpg"_s << exifFile("1999:12:25 11:00:00") << false << LetterCase::Upper
        << u"991225_01.JPG"_s << u"991225_02.jpg"_s;
    // With the cut the PMP file is written as a JPEG, so 991225_01.jpg takes its first number.
    // Without it, as in the next row, 991225_01.pmp is looked up and is free.
    QTest::newRow("a PMP file cut to JPEG is numbered against JPEG names")
        << u"B.pmp"_s << pmpFile({99, 12, 25, 11, 0, 0}) << true << LetterCase::Unchanged
        << u"991225_01.jpg"_s << u"991225_02.pmp"_s;
    QTest::newRow("without the cut a PMP file keeps its own numbers")
        << u"B.pmp"_s << pmpFile({99, 12, 25, 11, 0, 0}) << false << LetterCase::Unchanged
        << u"991225_01.jpg"_s << u"991225_01.pmp"_s;
}

void tst_FileNaming::numbersInTheFormTheRunWrites()
{
    QFETCH(QString, second);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pmpCut);
    QFETCH(LetterCase, letterCase);
    QFETCH(QString, written);
    QFETCH(QString, newname);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"A.JPG"_s), exifFile("1999:12:25 10:00:00"));
    writeBytes(dir.filePath(second), bytes);
    LinuxFileSystem disk;
    MainState ms = windowState(dir.path());
    NamingControls controls = controlsFor(u"@Y2@M2@D2_@N2"_s);
    // Both settings come from the row, so one test covers the change of letter case and the change
    // of file type.
    controls.form = {pmpCut, letterCase};
    PreviewTexts texts;

    flclick(ms, disk, u"A.JPG"_s, controls, texts);
    // The first file is shown in its own spelling even when the row asks for another letter case.
    QCOMPARE(texts.text3, dir.path() + u"/991225_01.JPG"_s);
    writeBytes(dir.filePath(written), {}); // the run occupies the name
    // The preview remembers no numbers it has shown; the second file moves on to _02 only where
    // the file written above occupies the form it would be written in.
    flclick(ms, disk, second, controls, texts);
    QCOMPARE(texts.text1, second);
    QCOMPARE(texts.text3, dir.path() + u'/' + newname);
}

// With no entry selected `flclick` must return before touching anything: texts, destination and
// name keep their marks, and the empty log shows that the disk was not asked either.
void tst_FileNaming::withoutACurrentEntryDoesNothing()
{
    LinuxFileSystem disk;
    FaultyFileSystem logged(disk);
    MainState ms = windowState(QDir::tempPath());
    // Recognisable values are set beforehand, since empty ones could not tell "left alone" from
    // "cleared".
    ms.destdir = u"/kept/"_s;
    ms.newname = u"kept.JPG"_s;
    PreviewTexts texts{u"one"_s, u"two"_s, u"three"_s};
    flclick(ms, logged, std::nullopt, controlsFor(u"@Y2_@N2"_s), texts);
    QCOMPARE(texts.text1, u"one"_s);
    QCOMPARE(texts.text2, u"two"_s);
    QCOMPARE(texts.text3, u"three"_s);
    QCOMPARE(ms.destdir, u"/kept/"_s);
    QCOMPARE(ms.newname, u"kept.JPG"_s);
    QVERIFY(logged.log.isEmpty());
}

// Starts the tests with a core application and no GUI. The moc file is included below because the
// `Q_OBJECT` class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FileNaming)
#include "tst_filenaming.moc"
