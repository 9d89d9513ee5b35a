/*
 * Exercises both overloads of fnkime(): one expands a format into a MainState, the other returns
 * the sample text of the settings window. Qt Test calls a _data() slot first and then the slot of
 * the same name once for each row, so most cases are plain data. The main-window tests set the
 * state's old name and target folder, and the date and folder mode where they matter, and read the
 * result from the same object. Numbers depend on the files already in that folder.
 */
#include "nameformat.h"
#include "workedexamples.h"

#include "linuxfilesystem.h"
#include "testfiles.h"

#include "linuxfilesystem.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Expansions into a MainState go through this one object and see the real disk. The target folder
// is therefore a new QTemporaryDir each time, as leftover files would change the numbers given.
LinuxFileSystem disk;

// The settings window's sample date of the worked examples.
SampleDate sampleExample()
{
    // The fixed offsets need two digits in each part but the year. From 1999:12:25 10:00:00 they
    // would cut 1999, 12, 25, 10, 00 and 00, skipping the separators at 4, 7, 10, 13 and 16.
    const QString &d = test::sampleExampleDate;
    return {d.mid(0, 4), d.mid(5, 2), d.mid(8, 2), d.mid(11, 2), d.mid(14, 2), d.mid(17, 2)};
}

// Expands `format` for the old name and date of the worked examples into an empty folder.
MainState expanded(const QString &format, int dirmode)
{
    // The folder is deleted when this function returns, so destdir in the returned state names a
    // folder that is gone. Callers may read newname and stampmark but must not expand into that
    // state again.
    QTemporaryDir dir;
    MainState state;
    state.setDateParts(test::exampleDate);
    state.curname = test::exampleCurname;
    state.dirmode = qint16(dirmode);
    state.destdir = dir.path() + u'/';
    fnkime(state, disk, format, {});
    return state;
}

} // namespace

class tst_NameFormat : public QObject
{
    Q_OBJECT

private slots:
    void expandsInTheMainWindow_data();
    void expandsInTheMainWindow();
    void setsTheTextsAroundTheLastPlaceholder_data();
    void setsTheTextsAroundTheLastPlaceholder();
    void looksUpNamesWithTheRightPlaceholdersUnfilled();
    void numbersFilesNamedOneAfterTheOther_data();
    void numbersFilesNamedOneAfterTheOther();
    void expandsInTheSettingsWindow_data();
    void expandsInTheSettingsWindow();
    void expandsLongFormats_data();
    void expandsLongFormats();
    void expandsRandomFormats_data();
    void expandsRandomFormats();
};

void tst_NameFormat::expandsInTheMainWindow_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("curname");
    QTest::addColumn<int>("dirmode");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("newname");
    QTest::addColumn<int>("stampmark");

    for (const test::FormatExample &e : test::formatExamples) {
        QTest::newRow(e.row) << e.format << test::exampleCurname << int(e.dirmode)
                             << test::exampleDate << e.newname << int(e.stampmark);
    }

    const QString name = test::exampleCurname;
    const QString date = test::exampleDate;
    // Fixes the old name, the date, folder mode 0 and an expected stamp mark of 0. Rows that vary
    // one of these use the lambda other below.
    const auto row = [&](const char *sentence, const QString &format, const QString &newname) {
        QTest::newRow(sentence) << format << name << 0 << date << newname << 0;
    };
    row("two introducers before Y2 give the year alone", u"@@Y2"_s, u"99.JPG"_s);
    row("a full-width and an ASCII introducer before Y2 give the year alone", u"＠@Y2"_s,
        u"99.JPG"_s);
    row("a trailing full-width introducer is dropped", u"A＠"_s, u"A.JPG"_s);
    row("a format of one introducer expands to 1", u"@"_s, u"1.JPG"_s);
    row("an empty format expands to 1", QString(), u"1.JPG"_s);
    row("a character outside the basic plane behind an introducer is copied whole", u"@😀"_s,
        u"😀.JPG"_s);
    row("a format without tokens is copied", u"写真 2 (a)"_s, u"写真 2 (a).JPG"_s);
    row("lower-case letters are tokens", u"@y4@m2@d2@h2@s"_s, u"199912251409.JPG"_s);
    row("full-width Latin letters are no tokens", u"@Ｙ2"_s, u"Ｙ2.JPG"_s);
    // Width 1 writes a part as one character, with letters going on from A for 10. Month 12
    // becomes C, day 25 becomes P and hour 14 becomes E.
    row("full-width widths mean their ASCII digits", u"＠Y４＠M１＠D１＠H１"_s, u"1999CPE.JPG"_s);
    row("the year with widths 1 and 3", u"@Y1-@Y3"_s, u"9-999.JPG"_s);
    // Y finds an introducer where its width would stand. It yields nothing and leaves that
    // character to the scan, so @M2 still expands to 12.
    row("the year without a width re-reads an introducer behind it", u"@Y@M2"_s, u"12.JPG"_s);
    row("分 with width 1 gives the month in hexadecimal", u"@分1"_s, u"C.JPG"_s);
    row("分 with full-width width 2 gives the month", u"@分２"_s, u"12.JPG"_s);
    row("分 followed by other text gives the minutes", u"@分_"_s, u"05_.JPG"_s);
    row("分 at the end of the format gives the minutes", u"@分"_s, u"05.JPG"_s);
    row("月 with width 3 gives the minutes and 3", u"@月3"_s, u"053.JPG"_s);
    row("D with width 3 gives 3 alone", u"@D3"_s, u"3.JPG"_s);
    row("H without a width gives nothing", u"@H_"_s, u"_.JPG"_s);
    // One width serves all number tokens of the format. The 2 of the last token wins over the 4 of
    // the first, so both show 01.
    row("number tokens of different widths all take the last width", u"@N4-@N2"_s, u"01-01.JPG"_s);
    row("a narrow last number token narrows a wide first one", u"@N2_@番1"_s, u"1_1.JPG"_s);
    row("a number token with a full-width width", u"@通３"_s, u"001.JPG"_s);
    row("5 is no number width", u"@N5"_s, u"5.JPG"_s);
    row("a number letter at the end yields nothing", u"A@N"_s, u"A.JPG"_s);
    row("the old-name token in Japanese", u"@元0403"_s, u"001.JPG"_s);
    row("the old-name token reads lower-case hexadecimal", u"@f0103"_s, u"DSC.JPG"_s);
    // The token takes two characters for the start, counted from 1, and two for the length, both
    // hexadecimal. Here 4x reads as 4 and 03 as 3, so characters 4 to 6 of DSC00123.JPG are
    // copied: 001.
    row("a number of the old-name token stops at a character that is no digit", u"@F4x03"_s,
        u"001.JPG"_s);
    row("the scan goes on behind the four characters of the old-name token", u"@F0403@Y2"_s,
        u"00199.JPG"_s);
    row("the four characters of the old-name token may hide an introducer", u"@F@Y20X"_s,
        u"X.JPG"_s);
    row("an old-name start of 0 yields nothing", u"X@F0003"_s, u"X.JPG"_s);
    // The dot is the ninth character of DSC00123.JPG, and the token reads only what stands before
    // it. Start 0A in the next row is 10 and so out of reach as well.
    row("an old-name start on the dot yields nothing", u"X@F0903"_s, u"X.JPG"_s);
    row("an old-name start behind the dot yields nothing", u"X@F0A03"_s, u"X.JPG"_s);
    row("an old-name token cut short by the end of the format", u"X@F04"_s, u"X.JPG"_s);

    const auto other = [&](const char *sentence, const QString &format, const QString &curname,
                           int dirmode, const QString &when, const QString &newname,
                           int stampmark) {
        QTest::newRow(sentence) << format << curname << dirmode << when << newname << stampmark;
    };
    other("day 31 with width 1 gives V, hour 0 gives 0, month 10 gives A", u"@M1@D1@H1"_s, name, 0,
          u"2005:10:31 00:00:00"_s, u"AV0.JPG"_s, 0);
    other("hour 23 with width 1 gives N, month 11 gives B", u"@M1@D1@H1"_s, name, 0,
          u"2005:11:09 23:00:00"_s, u"B9N.JPG"_s, 0);
    other("the time-stamp token may stand anywhere", u"@Y2@T@M2"_s, name, 0, date, u"9912.JPG"_s,
          99);
    other("the time-stamp token in katakana", u"@タ@Y2"_s, name, 0, date, u"99.JPG"_s, 99);
    // The four characters behind F are @T01. They belong to the old-name token, so the T in them
    // must not set the stamp mark.
    other("a time-stamp token inside the four characters of the old-name token is none",
          u"@F@T01X"_s, name, 0, date, u"X.JPG"_s, 0);
    other("a folder format with the time-stamp token still marks it", u"c:\\@t@y2"_s, name, 1, date,
          u"c:\\99"_s, 99);
    other("an empty folder format becomes 1 without extension", QString(), name, 1, date, u"1"_s,
          0);
    other("a number in a folder format is numbered too", u"c:\\data\\@N2"_s, name, 1, date,
          u"c:\\data\\01"_s, 0);
    other("an old name without a dot gets no extension", u"@Y2"_s, u"README"_s, 0, date, u"99"_s,
          0);
    other("an old-name token on a name without a dot yields nothing", u"X@F0103"_s, u"README"_s, 0,
          date, u"X"_s, 0);
    // Length 10 is hexadecimal for 16, yet the token copies only a, because the first dot ends the
    // part it reads. The rest, .b.JPG, is the extension.
    other("several dots: the extension is everything behind the first", u"@F0110"_s, u"a.b.JPG"_s,
          0, date, u"a.b.JPG"_s, 0);
    other("the extension keeps its letter case", u"@Y2"_s, u"dsc.Jpg"_s, 0, date, u"99.Jpg"_s, 0);
    other("an old name starting with its dot gives all of it as the extension", u"@Y2"_s,
          u".hidden"_s, 0, date, u"99.hidden"_s, 0);
    other("the old-name token reads up to 255 characters", u"@F01FF"_s, u"LONGNAME.JPG"_s, 0, date,
          u"LONGNAME.JPG"_s, 0);
    // The width comes from the format's token and not from the @N1 in the extension, so both
    // placeholders become 01.
    other("a @N in the old extension is numbered with the format's number", u"@N2"_s, u"a.@N1"_s, 0,
          date, u"01.01"_s, 0);
    other("a @N in the old extension stays without a number token", u"@Y2"_s, u"a.@N1"_s, 0, date,
          u"99.@N1"_s, 0);
    // U+1F338 (cherry blossom) is one character in two UTF-16 units.
    const QString blossom = u"\U0001F338"_s;
    // The part before the dot is blossom, a, blossom, b: four characters in six units. Counting
    // units instead would give the first blossom alone and then a; in the next row it would copy
    // half a surrogate pair.
    other("the old-name token counts a character of two UTF-16 units as one", u"@F0102_@F0301"_s,
          blossom + u"a"_s + blossom + u"b.JPG"_s, 0, date, blossom + u"a_"_s + blossom + u".JPG"_s,
          0);
    other("the old-name token never ends inside a character of two UTF-16 units", u"@F0201"_s,
          u"a"_s + blossom + u"b.JPG"_s, 0, date, blossom + u".JPG"_s, 0);
    other("an old-name start on the dot after a character of two units yields nothing",
          u"X@F0203"_s, blossom + u".JPG"_s, 0, date, u"X.JPG"_s, 0);
    other("a lone surrogate in the old name is one character", u"@F0102"_s,
          QString(QChar(char16_t(0xD800))) + u"ab.JPG"_s, 0, date,
          QString(QChar(char16_t(0xD800))) + u"a.JPG"_s, 0);
    other("date parts that are no numbers give 0 as one character", u"@M1@D1@H1"_s, name, 0,
          u"1999:xx:yy zz:00:00"_s, u"000.JPG"_s, 0);
}

void tst_NameFormat::expandsInTheMainWindow()
{
    QFETCH(QString, format);
    QFETCH(QString, curname);
    QFETCH(int, dirmode);
    QFETCH(QString, date);
    QFETCH(QString, newname);
    QFETCH(int, stampmark);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MainState state;
    state.setDateParts(date);
    state.curname = curname;
    state.dirmode = qint16(dirmode);
    state.destdir = dir.path() + u'/';
    state.stampmark = stampmark == 99 ? 0 : 99; // the expansion must set it either way
    fnkime(state, disk, format, {});
    QCOMPARE(state.newname, newname);
    QCOMPARE(int(state.stampmark), stampmark);
    // holdsTimeStampToken() gets only the format. Its answer has to agree with the mark fnkime()
    // sets, also where a T is hidden inside an old-name token.
    QCOMPARE(holdsTimeStampToken(format), stampmark == 99);
}

void tst_NameFormat::setsTheTextsAroundTheLastPlaceholder_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("namehead");
    QTest::addColumn<QString>("nametail");
    QTest::addColumn<QString>("seqtext");

    // The head is the text before the last placeholder and the tail the text behind it, extension
    // included; seqtext is the number between them. In the next row the head is 01_, so earlier
    // placeholders are already filled in it.
    QTest::newRow("one placeholder") << u"@Y2_@N3x"_s << u"99_"_s << u"x.JPG"_s << u"001"_s;
    QTest::newRow("the last of two placeholders")
        << u"@N2_@N2"_s << u"01_"_s << u".JPG"_s << u"01"_s;
    QTest::newRow("without a number token they keep what they held")
        << u"@Y2"_s << u"kept head"_s << u"kept tail"_s << u"kept"_s;
}

void tst_NameFormat::setsTheTextsAroundTheLastPlaceholder()
{
    QFETCH(QString, format);
    QFETCH(QString, namehead);
    QFETCH(QString, nametail);
    QFETCH(QString, seqtext);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MainState state;
    state.setDateParts(test::exampleDate);
    state.curname = test::exampleCurname;
    state.destdir = dir.path() + u'/';
    state.namehead = u"kept head"_s;
    state.nametail = u"kept tail"_s;
    state.seqtext = u"kept"_s;
    fnkime(state, disk, format, {});
    QCOMPARE(state.namehead, namehead);
    QCOMPARE(state.nametail, nametail);
    QCOMPARE(state.seqtext, seqtext);
}

void tst_NameFormat::looksUpNamesWithTheRightPlaceholdersUnfilled()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(u"01_@N2.JPG"_s), {});
    MainState state;
    state.curname = test::exampleCurname;
    state.destdir = dir.path() + u'/';
    fnkime(state, disk, u"@N2_@N2"_s, {});
    QCOMPARE(state.newname, u"02_01.JPG"_s);
}

void tst_NameFormat::numbersFilesNamedOneAfterTheOther_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("three files of one day, then two of the next")
        << QStringList{u"1999:12:25 10:00:00"_s, u"1999:12:25 11:00:00"_s, u"1999:12:25 12:00:00"_s,
                       u"1999:12:26 09:00:00"_s, u"1999:12:26 10:00:00"_s}
        << QStringList{u"991225_01.JPG"_s, u"991225_02.JPG"_s, u"991225_03.JPG"_s,
                       u"991226_01.JPG"_s, u"991226_02.JPG"_s};
    QTest::newRow("each day counts on from its own last number when the days alternate")
        << QStringList{u"1999:12:25 10:00:00"_s, u"1999:12:26 09:00:00"_s, u"1999:12:25 11:00:00"_s,
                       u"1999:12:26 10:00:00"_s, u"1999:12:25 12:00:00"_s}
        << QStringList{u"991225_01.JPG"_s, u"991226_01.JPG"_s, u"991225_02.JPG"_s,
                       u"991226_02.JPG"_s, u"991225_03.JPG"_s};
}

void tst_NameFormat::numbersFilesNamedOneAfterTheOther()
{
    QFETCH(QStringList, dates);
    QFETCH(QStringList, names);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MainState state;
    // One state and one folder serve all files, because each name has to follow from the earlier
    // ones. The trailing slash is needed: folder and name are joined below by plain concatenation.
    state.destdir = dir.path() + u'/';
    QStringList given;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        state.setDateParts(dates[i]);
        state.curname = u"DSC%1.JPG"_s.arg(int(i + 1), 5, 10, QChar(u'0'));
        fnkime(state, disk, u"@Y2@M2@D2_@N2"_s, {});
        given << state.newname;
        writeBytes(state.destdir + state.newname, {}); // the transfer occupies the name
    }
    QCOMPARE(given, names);
}

void tst_NameFormat::expandsInTheSettingsWindow_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("testresult");

    for (const test::SampleExample &e : test::sampleExamples)
        QTest::newRow(e.row) << e.format << e.testresult;

    QTest::newRow("the time-stamp token alone shows nothing") << u"@T"_s << QString();
    QTest::newRow("the katakana time-stamp token shows nothing") << u"@タ"_s << QString();
    QTest::newRow("an empty format stays empty") << QString() << QString();
    // Stars stand for the digits of a number. Unlike in the main window, each token keeps its own
    // width here.
    QTest::newRow("each number token shows its own width") << u"@N1_@N3"_s << u"*_***"_s;
    QTest::newRow("a full-width number width") << u"＠番４"_s << u"****"_s;
    QTest::newRow("the date tokens with width 1") << u"@Y4@M1@D1@H1"_s << u"1996CPC"_s;
    QTest::newRow("two introducers before Y2 give the year alone") << u"@@Y2"_s << u"96"_s;
    QTest::newRow("a letter that is no token loses its introducer") << u"IMG@X1"_s << u"IMGX1"_s;
    QTest::newRow("a trailing introducer is dropped") << u"A＠"_s << u"A"_s;
    QTest::newRow("分 with and without a width") << u"@分1@分"_s << u"C00"_s;
    // In these rows the sample repeats the digit of the start as often as the length says: start 0
    // with length 3 gives 000, and start 1 with length 2 gives 11. In the main window a start of 0
    // yields nothing.
    QTest::newRow("an old-name start of 0 repeats the digit 0") << u"@F0003"_s << u"000"_s;
    QTest::newRow("an old-name count of 0 shows nothing") << u"X@F0400"_s << u"X"_s;
    QTest::newRow("the old-name token in Japanese") << u"@元0102"_s << u"11"_s;
}

void tst_NameFormat::expandsInTheSettingsWindow()
{
    QFETCH(QString, format);
    QFETCH(QString, testresult);
    QCOMPARE(fnkime(sampleExample(), format), testresult);
}

void tst_NameFormat::expandsLongFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("dirmode");
    QTest::addColumn<QString>("newname");
    QTest::addColumn<QString>("testresult");

    const QString plain(10000, u'a');
    QTest::newRow("10,000 plain characters are copied") << plain << 0 << plain + u".JPG"_s << plain;
    QTest::newRow("10,000 introducers expand to 1")
        << QString(10000, u'@') << 0 << u"1.JPG"_s << QString();
    QTest::newRow("10,000 full-width introducers expand to 1")
        << QString(10000, u'＠') << 0 << u"1.JPG"_s << QString();
    QTest::newRow("9,998 introducers before Y2 give the year alone")
        << QString(9998, u'@') + u"Y2"_s << 0 << u"99.JPG"_s << u"96"_s;
    QTest::newRow("3,334 year tokens")
        << u"@Y4"_s.repeated(3334) << 0 << u"1999"_s.repeated(3334) + u".JPG"_s
        << u"1996"_s.repeated(3334);
    // The expected name has 3,337 characters, far above the 255 bytes that Linux file systems
    // commonly allow. No file can hold it, so each placeholder gets the first number.
    QTest::newRow("3,333 number tokens in a name too long to be taken are each numbered")
        << u"@N1"_s.repeated(3333) << 0 << QString(3333, u'1') + u".JPG"_s << QString(3333, u'*');
    QTest::newRow("a folder format of 10,000 characters")
        << u"/data/"_s + u"@y2@m2"_s.repeated(1665) << 1 << u"/data/"_s + u"9912"_s.repeated(1665)
        << u"/data/"_s + u"9612"_s.repeated(1665);
    // FF asks for 255 characters. The main window stops at the dot and copies the eight of
    // DSC00123 per token, 16,000 in all; the sample shows 255 ones per token, 510,000 in all.
    QTest::newRow("2,000 old-name tokens")
        << u"@F01FF"_s.repeated(2000) << 0 << u"DSC00123"_s.repeated(2000) + u".JPG"_s
        << QString(255 * 2000, u'1');
}

void tst_NameFormat::expandsLongFormats()
{
    QFETCH(QString, format);
    QFETCH(int, dirmode);
    QFETCH(QString, newname);
    QFETCH(QString, testresult);
    QCOMPARE(expanded(format, dirmode).newname, newname);
    QCOMPARE(fnkime(sampleExample(), format), testresult);
}

void tst_NameFormat::expandsRandomFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("dirmode");

    // Any UTF-16 code unit, lone surrogates among them, or the characters of the format language.
    const QString language = u"@＠YMDHSNTFymdhsntf年月分日時秒番通タ元1234１２３４0Af._/\\"_s;
    for (quint32 seed = 1; seed <= 6; ++seed) {
        // A fixed seed gives the same characters on each run, so a failing row can be repeated.
        // Both strings draw from this generator in turn; changing the order or number of draws
        // changes the formats tested.
        QRandomGenerator random(seed);
        QString any(10000, Qt::Uninitialized);
        QString tokens(10000, Qt::Uninitialized);
        for (qsizetype i = 0; i < any.size(); ++i) {
            any[i] = QChar(char16_t(random.bounded(0x10000)));
            tokens[i] = language.at(random.bounded(int(language.size())));
        }
        // Odd seeds test folder formats and even seeds file-name formats.
        const int dirmode = int(seed % 2);
        QTest::addRow("10,000 characters of any kind, seed %u", seed) << any << dirmode;
        QTest::addRow("10,000 characters of the format language, seed %u", seed)
            << tokens << dirmode;
    }
}

// Neither a date part nor the old name holds an introducer, so none may be left in the name: a
// format cannot give one, and every number placeholder is filled.
void tst_NameFormat::expandsRandomFormats()
{
    QFETCH(QString, format);
    QFETCH(int, dirmode);
    const MainState state = expanded(format, dirmode);
    // A format that expands to no text still has to give a name, since the fallback 1 applies in
    // both modes.
    QVERIFY(!state.newname.isEmpty());
    QVERIFY(!state.newname.contains(u'@') && !state.newname.contains(u'＠'));
    QVERIFY(dirmode == 1 || state.newname.endsWith(u".JPG"_s));
    QCOMPARE(holdsTimeStampToken(format), state.stampmark == StampMark::timeStamp);
    const QString testresult = fnkime(sampleExample(), format);
    QVERIFY(!testresult.contains(u'@') && !testresult.contains(u'＠'));
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc file holds the
// meta-object code of the Q_OBJECT class above and has to be included after it.
QTEST_GUILESS_MAIN(tst_NameFormat)
#include "tst_nameformat.moc"
