/*
 * Holds tables of inputs with their expected results, for formats, for the settings sample and for
 * numbering. Each struct describes a row, and the row text is a const char * because QTest::newRow
 * takes one. The tables are inline, so several test programs' sources can include the header
 * without defining them twice. A changed expectation here changes it for each test that walks the
 * table.
 */
#pragma once

// The worked examples of the name format language and of the sequence numbering, shared by the
// tests of the procedures and of `pilo-cli expand`, so that both give the same results.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace pilo::test {

using namespace Qt::Literals::StringLiterals;

// The date and old name of the main window's examples; numbering from 0001 by 001 into a folder
// that holds no file.
inline const QString exampleDate = u"1999:12:25 14:05:09"_s;
// The old-name tokens count from 1 in this name: @F0403 takes three characters from the 4th, 001,
// and @F0610 takes 123 from the 6th and stops at the dot.
inline const QString exampleCurname = u"DSC00123.JPG"_s;

// With dirmode 1 the result is a folder and gets no extension; with 0 the .JPG of the old name is
// added. stampmark is 99 in the rows with the T token and 0 in the others.
struct FormatExample
{
    const char *row;
    QString format;
    qint16 dirmode;
    QString newname;
    qint16 stampmark;
};

// With width 1, month 12 is C, and day 25 and hour 14 go on through the alphabet from A = 10,
// giving P and E.
inline const FormatExample formatExamples[] = {
    {"year, month and day with a two-digit number", u"@Y2@M2@D2_@N2"_s, 0, u"991225_01.JPG"_s, 0},
    {"text in front of the tokens is copied", u"DSC@M2@D2_@N2"_s, 0, u"DSC1225_01.JPG"_s, 0},
    {"Japanese letters, and the minute family without a width", u"@年2@月2@日2_@時2@分@秒"_s, 0,
     u"991225_140509.JPG"_s, 0},
    {"full-width introducers and widths with the time-stamp token",
     u"＠T＠年２＠月２＠日２_＠通２"_s, 0, u"991225_01.JPG"_s, 99},
    {"a folder format in lower case gets no extension", u"c:\\data\\@y2@m2"_s, 1,
     u"c:\\data\\9912"_s, 0},
    {"width 1 gives the month in hexadecimal and day and hour as one character", u"@Y4@M1@D1@H1"_s,
     0, u"1999CPE.JPG"_s, 0},
    {"the old-name token takes characters 4 to 6", u"@F0403_@Y2"_s, 0, u"001_99.JPG"_s, 0},
    {"the old-name token is cut before the first dot", u"@F0610"_s, 0, u"123.JPG"_s, 0},
    {"a letter that is no token loses its introducer", u"IMG@X1"_s, 0, u"IMGX1.JPG"_s, 0},
    {"5 is no width: the year yields nothing and 5 is copied", u"@Y5"_s, 0, u"5.JPG"_s, 0},
    {"M without a width gives the minutes and 3 is copied", u"@M3"_s, 0, u"053.JPG"_s, 0},
    {"分 with a width gives the month", u"@分2"_s, 0, u"12.JPG"_s, 0},
    {"the seconds read no width and 2 is copied", u"@S2"_s, 0, u"092.JPG"_s, 0},
    {"an empty result becomes 1", u"@T"_s, 0, u"1.JPG"_s, 99},
    {"both placeholders take the width of the last number token", u"@N1_@N3"_s, 0, u"001_001.JPG"_s,
     0},
    {"a trailing introducer is dropped", u"A@"_s, 0, u"A.JPG"_s, 0},
};

// The sample date of the settings window's examples: 1996, 12, 25, 12, 00, 00.
inline const QString sampleExampleDate = u"1996:12:25 12:00:00"_s;

// testresult has no extension, even where the format is one for a file.
struct SampleExample
{
    const char *row;
    QString format;
    QString testresult;
};

// Number digits show as stars, one for each place of the width. In @F0403@N4 the start 4 is
// repeated for the length 3, giving 444, and four stars follow.
inline const SampleExample sampleExamples[] = {
    {"the number shows as stars", u"@Y2@M2@D2_@N2"_s, u"961225_**"_s},
    {"the time-stamp token shows nothing", u"＠T＠年２＠月２＠日２_＠通２"_s, u"961225_**"_s},
    {"Japanese letters with the minutes and seconds", u"@年2@月2@日2_@時2@分@秒"_s,
     u"961225_120000"_s},
    {"a folder format", u"c:\\data\\@y2@m2"_s, u"c:\\data\\9612"_s},
    {"the old-name token repeats the digit of its start", u"@F0403@N4"_s, u"444****"_s},
};

// max is the number of digits, tno the start, tnoz the step and present the names already taken.
// When no further number fits, newname is a taken one: after 98 and 99 comes 100, which needs
// three digits, so 99 stands.
struct SequenceExample
{
    const char *row;
    qint16 max;
    QString tno;
    QString tnoz;
    QStringList present;
    QString newname;
};

// Names of the form 991225_ + number + .JPG.
inline const SequenceExample sequenceExamples[] = {
    {"an empty folder gives the start", 2, u"0001"_s, u"001"_s, {}, u"991225_01.JPG"_s},
    {"taken numbers are skipped",
     2,
     u"0001"_s,
     u"001"_s,
     {u"991225_01.JPG"_s, u"991225_02.JPG"_s},
     u"991225_03.JPG"_s},
    {"a step of 5 tests every fifth number",
     2,
     u"0005"_s,
     u"005"_s,
     {u"991225_05.JPG"_s, u"991225_10.JPG"_s},
     u"991225_15.JPG"_s},
    {"a start that needs three digits counts from 1",
     2,
     u"0150"_s,
     u"001"_s,
     {},
     u"991225_01.JPG"_s},
    {"when the digits run out the last name stands",
     2,
     u"0098"_s,
     u"001"_s,
     {u"991225_98.JPG"_s, u"991225_99.JPG"_s},
     u"991225_99.JPG"_s},
    {"four digits", 4, u"0001"_s, u"001"_s, {}, u"991225_0001.JPG"_s},
    {"a start of 0 with one digit", 1, u"0"_s, u"001"_s, {}, u"991225_0.JPG"_s},
};

} // namespace pilo::test
