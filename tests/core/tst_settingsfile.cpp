/*
 * Checks SettingsFile from raw bytes up to the values of the settings window, and back. Most tests
 * write a file into a temporary folder of their own, read it through the real file system and
 * compare the result with a table row. The readers are tested in layers: fields first, then the
 * keyed items of the main window, then the values of the settings window and the import of the
 * legacy file. Where a write or a rename has to fail, or the steps taken matter, the file system
 * is wrapped in one that injects faults and keeps a log.
 */
#include "settingsfile.h"

#include "defaultsettings.h"
#include "faultyfilesystem.h"
#include "testfiles.h"

#include "failuretext.h"
#include "linuxfilesystem.h"
#include "missingconverter.h"
#include "textcodec.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// Makes the type known to Qt's meta types, so that a whole set of window values can be one column
// of a test table. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(pilo::SettingsWindowValues)

namespace {

// Shared by the tests, also as the file system beneath each FaultyFileSystem. The tests stay apart
// because each one works in its own temporary folder.
LinuxFileSystem disk;
// Enters the expected values only as text: the default folder format made from it is
// /home/taro/data/@y2@m2.
const QString home = u"/home/taro"_s;

// The one entry the readers put into the list of folder formats when the file gives none, and also
// when the file cannot be read.
QString defaultFormat()
{
    return SettingsFile::defaultFolderFormat(home);
}

// The bytes are not CP932 for every text: a text with 한, which CP932 lacks, goes through here too
// and has to be read back whole. The text must be encodable, since value() is taken without a
// check.
QByteArray cp932(const QString &text)
{
    return TextCodec::encodeFile(text).value();
}

// The items as "key<TAB>value" lines, so that a difference shows the item that differs.
QStringList lines(const QList<SettingsItem> &items)
{
    QStringList out;
    for (const SettingsItem &item : items)
        out.append(item.key + u'\t' + item.value);
    return out;
}

// Every value of the settings window on a line of its own, for readable comparisons.
QStringList describe(const SettingsWindowValues &v)
{
    // Lists are joined into one line, so a list holding one empty string looks the same as an
    // empty list; a test that must tell them apart compares the lists themselves.
    return {u"D "_s + v.initialFolder,
            u"J "_s + v.filePattern,
            u"copy "_s + QString::number(v.copyMode),
            u"sort "_s + QString::number(v.sortKey),
            u"V "_s + v.viewer,
            u"Z1 "_s + QString::number(v.selectAll),
            u"H1 "_s + QString::number(v.showDetail),
            u"T1 "_s + QString::number(v.timeFallback),
            u"F "_s + v.fileFormats.join(u" | "_s),
            u"M "_s + v.folderFormats.join(u" | "_s),
            u"selected "_s + QString::number(v.folderFormatIndex),
            u"E "_s + v.defaultFolderFormat};
}

// The bytes of a string literal, zero bytes inside it included.
template<qsizetype N>
QByteArray literal(const char (&text)[N])
{
    // N counts the zero byte the compiler puts at the end, so it is taken off: "a\0b" has N = 4
    // and gives 3 bytes. A QByteArray made from the bare pointer would stop at the first zero.
    return QByteArray(text, N - 1);
}

// `size` bytes drawn from `alphabet`, or from all 256 values when it is empty; the same for the
// same seed.
QByteArray randomBytes(quint32 seed, qsizetype size, const QByteArray &alphabet = {})
{
    // The seed is fixed by the caller, so a row that fails once fails again with the same bytes.
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // bounded() leaves out its upper limit: bounded(256) gives 0 to 255, and with an alphabet the
    // index stays below its size. The loop sets every byte, which is why the array may start
    // uninitialized.
    for (char &b : bytes)
        b = alphabet.isEmpty() ? char(random.bounded(256))
                               : alphabet.at(random.bounded(int(alphabet.size())));
    return bytes;
}

// Fails the test when the values are none that a settings window could show.
void verifyInRange(const SettingsWindowValues &v)
{
    // QVERIFY and QCOMPARE leave only this helper when they fail; the calling test is marked as
    // failed but goes on to its next line.
    QVERIFY(v.sortKey >= 1 && v.sortKey <= 3);
    QVERIFY(!v.folderFormats.isEmpty());
    // -1 means that no entry is selected. Any other index must lie inside the list, which the line
    // above has shown not to be empty.
    QVERIFY(v.folderFormatIndex >= -1 && v.folderFormatIndex < v.folderFormats.size());
    // A selection exists only because an entry equals the default folder format, so the two texts
    // have to agree.
    if (v.folderFormatIndex >= 0)
        QCOMPARE(v.folderFormats.at(v.folderFormatIndex), v.defaultFolderFormat);
}

// The file-name formats of the default file, in the order they are written. The third uses
// full-width signs and digits: they must come back as written, not turned into their plain forms.
const QStringList defaultFormats = {u"@年2@月2@日2_@時2@分@秒"_s, u"@Y2@M2@D2_@N2"_s,
                                    u"＠T＠年２＠月２＠日２_＠通２"_s, u"DSC@M2@D2_@N2"_s};

} // namespace

// A slot whose name ends in _data fills the table of the slot named before that ending, and Qt
// Test runs the latter once for each row. Slots without such a partner run once.
class tst_SettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void readsFields_data();
    void readsFields();
    void refusesFilesThatCannotBeRead_data();
    void refusesFilesThatCannotBeRead();
    void mainReaderTakesKeyedItems_data();
    void mainReaderTakesKeyedItems();
    void writesRegisterButtonLines_data();
    void writesRegisterButtonLines();
    void roundTripsThroughTheFile_data();
    void roundTripsThroughTheFile();
    void writesDefaultFileByteForByte();
    void defaultFileReadsBackAsDefaults();
    void settingsWindowReaderFollowsItsTable_data();
    void settingsWindowReaderFollowsItsTable();
    void importsLegacyData_data();
    void importsLegacyData();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();
    void writeFollowsALinkAndKeepsTheMode();
    void refusesLineBreaksInValues_data();
    void refusesLineBreaksInValues();
    void defaultsOfAFolderWithALineBreak();
    void withoutConverterNothingIsWrittenOrReadAsEmpty();
    void migratesLegacySettings_data();
    void migratesLegacySettings();
    void unlistableFolderHoldsNoLegacyFile();
    void placesFilesInProgramFolder();
    void anyBytesGiveSettingsInRange_data();
    void anyBytesGiveSettingsInRange();
    void readsLongAndBrokenFiles_data();
    void readsLongAndBrokenFiles();
};

// The rules for cutting a file into fields, before any key is looked at. The readers above build
// on them, so a change here shows in the other tables as well.
void tst_SettingsFile::readsFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("CR LF ends each field")
        << QByteArray("D/home\r\nJ*.JPG\r\n") << QStringList{u"D/home"_s, u"J*.JPG"_s};
    QTest::newRow("a lone LF and a lone CR end fields too")
        << QByteArray("C1\nS2\rH1") << QStringList{u"C1"_s, u"S2"_s, u"H1"_s};
    // The LF ends C1; the CR then ends a line with nothing on it, and such a line gives no field.
    QTest::newRow("LF CR is two line ends with nothing between")
        << QByteArray("C1\n\rS2") << QStringList{u"C1"_s, u"S2"_s};
    QTest::newRow("a comma ends a field")
        << QByteArray("F@Y2,F@M2\r\n") << QStringList{u"F@Y2"_s, u"F@M2"_s};
    // The comma has already begun another field, so the nothing behind it counts as an empty one.
    // That differs from an empty line, which gives none.
    QTest::newRow("a comma at the line end leaves an empty field")
        << QByteArray("F@Y2,\r\nE\r\n") << QStringList{u"F@Y2"_s, QString(), u"E"_s};
    QTest::newRow("empty lines give no field")
        << QByteArray("\r\n\r\nT1\r\n\r\n") << QStringList{u"T1"_s};
    QTest::newRow("quotes group a comma and are dropped")
        << QByteArray("\"F@Y2,@M2\",T1\r\n") << QStringList{u"F@Y2,@M2"_s, u"T1"_s};
    // Traced: the first quote opens the field, F follows, \"\" gives one quote, then a, again one
    // quote, then the comma and b as plain text, and the last quote closes. The result is
    // F\"a\",b.
    QTest::newRow("a doubled quote inside quotes is one quote")
        << QByteArray("\"F\"\"a\"\",b\"\r\n") << QStringList{u"F\"a\",b"_s};
    // The quotes are what makes this a field; without them the line would be empty and give none.
    QTest::newRow("an empty quoted field is an empty field")
        << QByteArray("\"\"\r\n") << QStringList{QString()};
    // A quote groups text only as the first character of a field. Elsewhere it is an ordinary
    // character, so the quotes around b stay.
    QTest::newRow("a quote inside a field is kept")
        << QByteArray("Fa\"b\"c\r\n") << QStringList{u"Fa\"b\"c"_s};
    // The quote behind a closes the group, so the first comma is text and the second ends the
    // field: F,a and b join to F,ab, and c stands alone.
    QTest::newRow("text behind a closing quote stays with the field")
        << QByteArray("\"F,a\"b,c\r\n") << QStringList{u"F,ab"_s, u"c"_s};
    // The line end wins over an open quote. One missing quote therefore spoils at most its own
    // line, and T1 is still read.
    QTest::newRow("an unclosed quote ends at the line end")
        << QByteArray("\"Fa,b\r\nT1\r\n") << QStringList{u"Fa,b"_s, u"T1"_s};
    QTest::newRow("blanks around a value are kept")
        << QByteArray(" F@Y2 , x \r\n") << QStringList{u" F@Y2 "_s, u" x "_s};
    QTest::newRow("the last field needs no line end")
        << QByteArray("J*.JPG\r\nE") << QStringList{u"J*.JPG"_s, u"E"_s};
    // The bytes 94 4E are 年 in CP932. The literal is cut before the 2, because the hex escape
    // would otherwise take it as a further digit.
    QTest::newRow("CP932 text is decoded") << QByteArray("F@\x94\x4e"
                                                         "2\r\n")
                                           << QStringList{u"F@年2"_s};
    // The byte order mark decides for UTF-8 and is not part of the first field. The literal is cut
    // before F, which is a hex digit too.
    QTest::newRow("UTF-8 after a byte order mark is decoded") << QByteArray("\xEF\xBB\xBF"
                                                                            "F\xED\x95\x9C\r\n")
                                                              << QStringList{u"F한"_s};
    // An empty file is a success with an empty list, not a failure.
    QTest::newRow("an empty file has no field") << QByteArray() << QStringList();
}

void tst_SettingsFile::readsFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"f.v1d"_s);
    writeBytes(file, bytes);
    const Result<QStringList> read = SettingsFile::readFields(disk, file);
    // The result may be dereferenced only when it is ok, so this check has to come first.
    QVERIFY(read.ok());
    QCOMPARE(*read, fields);
}

// The test makes the folder and the huge file for every row; only missing.v1d is never made.
void tst_SettingsFile::refusesFilesThatCannotBeRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("a missing file") << u"missing.v1d"_s << u"ファイルがありません"_s;
    QTest::newRow("a folder") << u"folder"_s << u"通常のファイルではありません"_s;
    QTest::newRow("a file far larger than any settings file") << u"huge.v1d"_s << u"大きすぎます"_s;
}

void tst_SettingsFile::refusesFilesThatCannotBeRead()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    QTemporaryDir dir;
    makeFolders(dir.filePath(u"folder"_s));
    // One byte above the limit: 16 * 1024 * 1024 + 1 = 16777217. A file of exactly 16 MiB is read,
    // as readsLongAndBrokenFiles shows, so the two tests pin the limit from both sides.
    writeSparse(dir.filePath(u"huge.v1d"_s), 16 * 1024 * 1024 + 1);
    const QString file = dir.filePath(name);

    const Result<QStringList> fields = SettingsFile::readFields(disk, file);
    QVERIFY(!fields.ok());
    const QString failure = failureText(FailedAction::readFile, fields.failure());
    QVERIFY2(failure.contains(file) && failure.contains(why), qPrintable(failure));
    QVERIFY(!SettingsFile::readMainItems(disk, file).ok());

    // The settings window still gets its after-steps and the reason to show.
    SettingsWindowValues values;
    const Result<void> r = SettingsFile::readIntoSettingsWindow(disk, file, home, values);
    QVERIFY(!r.ok());
    // Both readers must give the same text for the same file, so the user sees one reason
    // whichever of them failed.
    QCOMPARE(failureText(FailedAction::readFile, r.failure()), failure);
    // Even after a failed read the list is not empty: the default folder format is put in, so the
    // window has something to offer.
    QCOMPARE(values.folderFormats, QStringList{defaultFormat()});
    QVERIFY(!SettingsFile::importLegacyData(disk, file, home, values).ok());
}

void tst_SettingsFile::mainReaderTakesKeyedItems_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");
    // The key is the first letter and the value is the rest of the field, with one exception: Z1
    // is a key of two characters, so its value is empty here. The header line is skipped.
    QTest::newRow("every key of a registered file, in file order")
        << cp932(u"[Pilo Ver.1 Data]\r\nD/home/taro/写真\r\nJ*.JPG\r\nC2\r\nS3\r\nVview %s\r\n"
                 "Z1\r\nH2\r\nT2\r\nF@Y2\r\nF@M2\r\nM@Y4\r\nE@Y4\r\n"_s)
        << QStringList{u"D\t/home/taro/写真"_s,
                       u"J\t*.JPG"_s,
                       u"C\t2"_s,
                       u"S\t3"_s,
                       u"V\tview %s"_s,
                       u"Z1\t"_s,
                       u"H\t2"_s,
                       u"T\t2"_s,
                       u"F\t@Y2"_s,
                       u"F\t@M2"_s,
                       u"M\t@Y4"_s,
                       u"E\t@Y4"_s};
    // Z alone or followed by another digit gives no item. Z1x does begin with Z1, so it is an item
    // with the value x.
    QTest::newRow("Z2 and other Z items are not acted on")
        << QByteArray("Z2\r\nZ\r\nZ1x\r\n") << QStringList{u"Z1\tx"_s};
    QTest::newRow("lower-case keys are no keys")
        << QByteArray("j*.jpg\r\nc2\r\nfx\r\nz1\r\nd/tmp\r\n") << QStringList();
    QTest::newRow("items beginning with a bracket are skipped")
        << QByteArray("[Pilo Ver.1 Data]\r\n[F@Y2\r\nT1\r\n") << QStringList{u"T\t1"_s};
    // The comma alone on its line gives two empty fields, and \" 1\" begins with a blank, which is
    // no key. Only H1 is left.
    QTest::newRow("unknown and empty items are ignored")
        << QByteArray("X1\r\n,\r\n 1\r\nQ\r\nH1\r\n") << QStringList{u"H\t1"_s};
    // The reader neither merges nor drops repeated keys. Which of them counts is left to the
    // caller; the settings window takes the last D.
    QTest::newRow("two D lines are both read, in order")
        << QByteArray("D/a\r\nJ*\r\nD/b\r\n") << QStringList{u"D\t/a"_s, u"J\t*"_s, u"D\t/b"_s};
    // The item is passed on although it has no value, so a caller can tell an empty E line from a
    // file without one.
    QTest::newRow("an empty E line gives an empty value")
        << QByteArray("E\r\n") << QStringList{u"E\t"_s};
    // The cut gives the fields F@Y2, F@M2 and x. The second happens to begin with a key and
    // becomes a format of its own, while x is dropped.
    QTest::newRow("a comma in an unquoted line cuts it, the tail read by its first character")
        << QByteArray("F@Y2,F@M2,x\r\n") << QStringList{u"F\t@Y2"_s, u"F\t@M2"_s};
    QTest::newRow("a quoted line keeps its comma")
        << QByteArray("\"M/data/a,b\"\r\n") << QStringList{u"M\t/data/a,b"_s};
    QTest::newRow("a file with no items gives none") << QByteArray("\r\n") << QStringList();
}

void tst_SettingsFile::mainReaderTakesKeyedItems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Pilo.v1d"_s);
    writeBytes(file, bytes);
    const auto read = SettingsFile::readMainItems(disk, file);
    QVERIFY(read.ok());
    QCOMPARE(lines(*read), items);
}

void tst_SettingsFile::writesRegisterButtonLines_data()
{
    QTest::addColumn<SettingsWindowValues>("values");
    QTest::addColumn<QString>("text");

    SettingsWindowValues all;
    all.initialFolder = u"/home/taro/写真"_s;
    all.filePattern = u"*.JPG;*.pmp"_s;
    all.copyMode = true;
    all.sortKey = 1;
    all.viewer = u"/usr/bin/view @F"_s;
    all.selectAll = true;
    all.showDetail = true;
    all.timeFallback = true;
    all.fileFormats = {u"@Y2\\@M2/@D2"_s, u"＠年２"_s};
    all.folderFormats = {u"/data\\@y2"_s, u"@m2"_s};
    all.defaultFolderFormat = u"@m2"_s;
    QTest::newRow("every line in the register button's order")
        << all
        << u"[Pilo Ver.1 Data]\r\nD/home/taro/写真\r\nJ*.JPG;*.pmp\r\nC1\r\nS1\r\n"
           "V/usr/bin/view @F\r\nZ1\r\nH1\r\nT1\r\nF@Y2@@M2@@D2\r\nF＠年２\r\n"
           "M/data\\@y2\r\nM@m2\r\nE@m2\r\n"_s;

    // An empty viewer leaves out the V line and empty lists give no F or M lines, but the E line
    // is written even when its value is empty.
    SettingsWindowValues off;
    off.initialFolder = u"/"_s;
    off.copyMode = false;
    off.sortKey = 2;
    off.defaultFolderFormat.clear();
    QTest::newRow("options off, no viewer, empty lists and an empty default")
        << off << u"[Pilo Ver.1 Data]\r\nD/\r\nJ*.JPG\r\nC2\r\nS2\r\nZ2\r\nH2\r\nT2\r\nE\r\n"_s;

    // Apart from the sort key these are the values of a fresh object, so this row also pins those:
    // pattern *.JPG, copying on, boxes off and このフォルダ as the default folder format. The D line is
    // written although the folder is empty.
    SettingsWindowValues exif;
    exif.sortKey = 3;
    QTest::newRow("sort by Exif date and the load values")
        << exif
        << u"[Pilo Ver.1 Data]\r\nD\r\nJ*.JPG\r\nC1\r\nS3\r\nZ2\r\nH2\r\nT2\r\n"
           "Eこのフォルダ\r\n"_s;

    // Quoting is decided for the whole line, key letter included, and only a comma calls for it.
    // F\"quoted\" needs none because its quote is not the first character, while Fa\"b,c has a
    // comma and so becomes \"Fa\"\"b,c\".
    SettingsWindowValues commas;
    commas.initialFolder = u"/home/a,b"_s;
    commas.fileFormats = {u"@Y2,@M2"_s, u"\"quoted\""_s, u"a\"b,c"_s};
    commas.defaultFolderFormat = u"\"x"_s;
    QTest::newRow("lines holding a comma go in quotes, their quotes doubled")
        << commas
        << u"[Pilo Ver.1 Data]\r\n\"D/home/a,b\"\r\nJ*.JPG\r\nC1\r\nS3\r\nZ2\r\nH2\r\nT2\r\n"
           "\"F@Y2,@M2\"\r\nF\"quoted\"\r\n\"Fa\"\"b,c\"\r\nE\"x\r\n"_s;
}

void tst_SettingsFile::writesRegisterButtonLines()
{
    QFETCH(SettingsWindowValues, values);
    QFETCH(QString, text);
    QCOMPARE(SettingsFile::settingsText(values).value(), text);
}

void tst_SettingsFile::roundTripsThroughTheFile_data()
{
    // What is saved and what is read back are separate columns, since a few values change on the
    // way. The third column tells whether the file must begin with the UTF-8 byte order mark.
    QTest::addColumn<SettingsWindowValues>("written");
    QTest::addColumn<SettingsWindowValues>("read");
    QTest::addColumn<bool>("utf8");

    SettingsWindowValues plain;
    plain.initialFolder = u"/home/taro/写真"_s;
    plain.filePattern = u"*.JPG;*.pmp"_s;
    plain.copyMode = false;
    plain.sortKey = 2;
    plain.viewer = u"gwenview @F"_s;
    plain.selectAll = true;
    plain.showDetail = true;
    plain.timeFallback = true;
    plain.fileFormats = {u"@Y2@M2@D2_@N2"_s, u"＠T＠年２"_s};
    plain.folderFormats = {u"/data/@y2"_s, u"/data/@m2"_s};
    plain.defaultFolderFormat = u"/data/@m2"_s;
    // The file holds no index, only the text of the default folder format. The reader finds the
    // index again by comparing: /data/@m2 is the second entry, so it is 1.
    SettingsWindowValues plainRead = plain;
    plainRead.folderFormatIndex = 1;
    QTest::newRow("every value comes back, the default folder format selected")
        << plain << plainRead << false;

    SettingsWindowValues slashes;
    slashes.fileFormats = {u"@Y2\\@M2/@D2"_s};
    slashes.folderFormats = {u"c:\\data\\@y2"_s, u"/data/@m2"_s};
    // The change to @ happens when writing and cannot be undone when reading. No index is set,
    // because the default folder format equals neither of the two entries.
    SettingsWindowValues slashesRead = slashes;
    slashesRead.fileFormats = {u"@Y2@@M2@@D2"_s};
    QTest::newRow("separators of a file-name format become @, of a folder format stay")
        << slashes << slashesRead << false;

    SettingsWindowValues commas;
    commas.initialFolder = u"/home/a,b"_s;
    commas.filePattern = u"*.JPG,*.pmp"_s;
    commas.viewer = u"view \"@F\",x"_s;
    // The second entry is the telling one: its line is F,F. Without quotes it would be read as two
    // formats, both empty.
    commas.fileFormats = {u"@Y2,@M2"_s, u",F"_s, u"\"@N2\""_s};
    commas.folderFormats = {u"/data/a,b"_s, u"\"c\""_s};
    commas.defaultFolderFormat = u"/data/a,b"_s;
    SettingsWindowValues commasRead = commas;
    commasRead.folderFormatIndex = 0;
    QTest::newRow("commas and double quotes come back whole") << commas << commasRead << false;

    SettingsWindowValues empties;
    empties.defaultFolderFormat.clear();
    empties.fileFormats = {QString(), u" @N2 "_s};
    empties.folderFormats = {QString()};
    // An empty E line does not clear the value the window was loaded with, so thisFolder comes
    // back in place of the empty text that was written. The blanks around @N2 belong to the format
    // and stay.
    SettingsWindowValues emptiesRead = empties;
    emptiesRead.defaultFolderFormat = QStringView(SettingsFile::thisFolder).toString();
    QTest::newRow("an empty E line leaves the load value, empty entries stay")
        << empties << emptiesRead << false;

    // 한, é and the camera sign have no place in CP932. One such character is enough to switch the
    // whole file to UTF-8.
    SettingsWindowValues wide;
    wide.initialFolder = u"/home/한"_s;
    wide.fileFormats = {u"@Y2_\U0001F4F7"_s, u"Fé@N2"_s};
    wide.folderFormats = {u"/data/写真"_s};
    wide.defaultFolderFormat = u"/data/写真"_s;
    SettingsWindowValues wideRead = wide;
    wideRead.folderFormatIndex = 0;
    QTest::newRow("characters CP932 lacks are kept through UTF-8") << wide << wideRead << true;

    // These characters would survive encoding but not the way back. In the usual Windows mapping,
    // for one, the bytes for the wave dash 〜 decode to the full-width tilde, so a folder name
    // would silently become another one. Being encodable is therefore not enough for CP932 to be
    // chosen.
    SettingsWindowValues oneWay;
    oneWay.initialFolder = u"/home/taro/写真〜2020"_s;
    oneWay.filePattern = u"*.JPG;‖"_s;
    oneWay.viewer = u"view −@F"_s;
    oneWay.fileFormats = {u"¥@N2"_s, u"¢£‾"_s};
    oneWay.folderFormats = {u"/data/〜@y2"_s};
    oneWay.defaultFolderFormat = u"/data/〜@y2"_s;
    SettingsWindowValues oneWayRead = oneWay;
    oneWayRead.folderFormatIndex = 0;
    QTest::newRow("characters CP932 would change on the way come back through UTF-8")
        << oneWay << oneWayRead << true;
}

void tst_SettingsFile::roundTripsThroughTheFile()
{
    QFETCH(SettingsWindowValues, written);
    QFETCH(SettingsWindowValues, read);
    QFETCH(bool, utf8);
    QTemporaryDir dir;
    QVERIFY(SettingsFile::write(disk, dir.path(), written).ok());
    const QString file = SettingsFile::path(dir.path());
    const QByteArray bytes = readBytes(file);
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), utf8);
    // No line may be empty and the last one must be closed, so that text added behind it would
    // begin a line of its own.
    QVERIFY(!bytes.contains("\n\n") && bytes.endsWith("\r\n"));

    SettingsWindowValues values;
    QVERIFY(SettingsFile::readIntoSettingsWindow(disk, file, home, values).ok());
    QCOMPARE(describe(values), describe(read));

    // The main window's reader sees the same formats.
    QStringList fileFormats, folderFormats;
    // The main window reads the same file by another way than the settings window, so the formats
    // are collected again from its items, in file order.
    const QList<SettingsItem> items = SettingsFile::readMainItems(disk, file).value();
    for (const SettingsItem &item : items) {
        if (item.key == u"F")
            fileFormats.append(item.value);
        if (item.key == u"M")
            folderFormats.append(item.value);
    }
    // Compared as lists, not as joined text: this is where an empty list and a list with one empty
    // entry differ.
    QCOMPARE(fileFormats, read.fileFormats);
    QCOMPARE(folderFormats, read.folderFormats);
}

void tst_SettingsFile::writesDefaultFileByteForByte()
{
    QTemporaryDir dir;
    // No fault is set here. The wrapper serves only for its log of what was done on the disk.
    FaultyFileSystem files(disk);
    QVERIFY(SettingsFile::writedefaults(files, dir.path(), u"/home/taro"_s).ok());
    QCOMPARE(readBytes(dir.filePath(u"Pilo.v1d"_s)), defaultSettingsBytes("/home/taro"));
    // The right contents do not show how they got there; the log does. It must show the settings
    // file written by way of one temporary file.
    QVERIFY2(wroteThroughOneTemp(files.log, dir.filePath(u"Pilo.v1d"_s)),
             qPrintable(files.log.join(u'\n')));
}

void tst_SettingsFile::defaultFileReadsBackAsDefaults()
{
    QTemporaryDir dir;
    QVERIFY(SettingsFile::writedefaults(disk, dir.path(), u"/home/taro"_s).ok());
    const QString file = SettingsFile::path(dir.path());

    // The items come in the order of the default file, which is not the register button's: formats
    // before the pattern, then T, S and H. There are no C, V, Z, M or E items, so those values
    // stay as loaded.
    QCOMPARE(lines(SettingsFile::readMainItems(disk, file).value()),
             (QStringList{u"D\t/home/taro"_s, u"F\t"_s + defaultFormats.at(0),
                          u"F\t"_s + defaultFormats.at(1), u"F\t"_s + defaultFormats.at(2),
                          u"F\t"_s + defaultFormats.at(3), u"J\t*.JPG;*.pmp"_s, u"T\t1"_s,
                          u"S\t1"_s, u"H\t1"_s}));

    SettingsWindowValues values;
    QVERIFY(SettingsFile::readIntoSettingsWindow(disk, file, home, values).ok());
    // Only what the default file names differs from a fresh object. The folder format is the
    // exception: it is put in by the reader because there is no M line.
    SettingsWindowValues expected;
    expected.initialFolder = u"/home/taro"_s;
    expected.filePattern = u"*.JPG;*.pmp"_s;
    expected.sortKey = 1;
    expected.showDetail = true;
    expected.timeFallback = true;
    expected.fileFormats = defaultFormats;
    expected.folderFormats = {defaultFormat()};
    QCOMPARE(describe(values), describe(expected));

    // Registering these values writes every kind of line, the M line the default folder format.
    QCOMPARE(
        SettingsFile::settingsText(values).value(),
        u"[Pilo Ver.1 Data]\r\nD/home/taro\r\nJ*.JPG;*.pmp\r\nC1\r\nS1\r\nZ2\r\nH1\r\nT1\r\nF"_s
            + defaultFormats.join(u"\r\nF"_s) + u"\r\nM"_s + defaultFormat()
            + u"\r\nEこのフォルダ\r\n"_s);
}

void tst_SettingsFile::settingsWindowReaderFollowsItsTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SettingsWindowValues>("loaded");
    QTest::addColumn<SettingsWindowValues>("read");

    // The values before the reader runs. Each row starts again from these, so that nothing set for
    // one row leaks into the next.
    const SettingsWindowValues load;
    SettingsWindowValues r;

    r = load;
    r.initialFolder = u"/b"_s;
    r.folderFormats = {defaultFormat()};
    QTest::newRow("two D lines: the second wins") << u"D/a\r\nD/b\r\n"_s << load << r;

    // E stands before two of the M lines, yet the last entry is selected. The comparison is
    // therefore made after the whole file is read, and among equal entries the later one wins:
    // index 2, not 0.
    r = load;
    r.folderFormats = {u"@y2"_s, u"@m2"_s, u"@y2"_s};
    r.folderFormatIndex = 2;
    r.defaultFolderFormat = u"@y2"_s;
    QTest::newRow("two entries equal to E: the later one is selected")
        << u"M@y2\r\nE@y2\r\nM@m2\r\nM@y2\r\n"_s << load << r;

    // The comparison respects case: @Y2 is not @y2. Without a match neither the index nor the
    // default value changes.
    r = load;
    r.folderFormats = {u"@y2"_s};
    QTest::newRow("an E equal to no entry leaves the load value")
        << u"M@y2\r\nE@Y2\r\n"_s << load << r;

    // Only the last E counts. @m2 would match no entry, but it is replaced by @y2 before the
    // comparison is made.
    r = load;
    r.folderFormats = {u"@y2"_s};
    r.folderFormatIndex = 0;
    r.defaultFolderFormat = u"@y2"_s;
    QTest::newRow("a later E replaces an earlier one")
        << u"M@y2\r\nE@m2\r\nE@y2\r\n"_s << load << r;

    r = load;
    r.folderFormats = {u"@y2"_s};
    QTest::newRow("an empty E line leaves the load value") << u"M@y2\r\nE\r\n"_s << load << r;

    // The default folder format has to enter the list before E is compared with it. The other way
    // round, E would find an empty list and nothing would be selected.
    r = load;
    r.folderFormats = {defaultFormat()};
    r.folderFormatIndex = 0;
    r.defaultFolderFormat = defaultFormat();
    QTest::newRow("with no M line E may select the default folder format")
        << u"E"_s + defaultFormat() + u"\r\n"_s << load << r;

    // The three boxes start ticked, since only then can it be seen that Z2, H2 and T2 do not
    // untick them. C2 and S2, by contrast, do set their values.
    SettingsWindowValues ticked = load;
    ticked.selectAll = ticked.showDetail = ticked.timeFallback = true;
    r = ticked;
    r.copyMode = false;
    r.sortKey = 2;
    r.folderFormats = {defaultFormat()};
    QTest::newRow("Z2, H2 and T2 leave the boxes as loaded; C2 and S2 are read")
        << u"Z2\r\nH2\r\nT2\r\nC2\r\nS2\r\n"_s << ticked << r;

    // S appears twice and the last one counts: S9 is neither 1 nor 2, so the sort key becomes 3. A
    // bare C is not C1, which turns copying off.
    r = load;
    r.sortKey = 3;
    r.copyMode = false;
    r.selectAll = r.showDetail = r.timeFallback = true;
    r.folderFormats = {defaultFormat()};
    QTest::newRow("Z1, H1 and T1 tick; anything but C1 renames, anything but S1 or S2 is Exif")
        << u"S1\r\nS9\r\nC\r\nZ1\r\nH1\r\nT1\r\n"_s << load << r;

    // The comma gives the fields F@Y2, F@N2 and x, so one line yields two formats. The lower-case
    // j line does not touch the pattern.
    r = load;
    r.filePattern = u"*.JPG"_s;
    r.viewer = u"view"_s;
    r.fileFormats = {u"@Y2"_s, u"@N2"_s};
    r.folderFormats = {defaultFormat()};
    QTest::newRow("a cut format: the tail taken by its first character, lower-case keys ignored")
        << u"F@Y2,F@N2,x\r\nj*.png\r\nvx\r\nVview\r\n"_s << load << r;

    r = load;
    r.folderFormats = {defaultFormat()};
    QTest::newRow("a file with no items gives the load values and the default folder format")
        << u"[Pilo Ver.1 Data]\r\n"_s << load << r;
}

void tst_SettingsFile::settingsWindowReaderFollowsItsTable()
{
    QFETCH(QString, text);
    QFETCH(SettingsWindowValues, loaded);
    QFETCH(SettingsWindowValues, read);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Pilo.v1d"_s);
    writeBytes(file, cp932(text));
    // The fetched values are a copy belonging to this row. The reader changes them in place, and
    // they are then compared as the result.
    QVERIFY(SettingsFile::readIntoSettingsWindow(disk, file, home, loaded).ok());
    QCOMPARE(describe(loaded), describe(read));
}

void tst_SettingsFile::importsLegacyData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SettingsWindowValues>("read");

    SettingsWindowValues load;
    load.showDetail = load.timeFallback = true; // as loaded: the legacy file never changes them
    SettingsWindowValues r;

    // In the legacy file the first field is the folder, whatever it looks like. After it, a field
    // opening with @ is a key item and any other field is a file-name format. @Y2@M2 is thus an
    // item with the unknown key Y and is lost, while the quoted 年,月 is kept whole.
    r = load;
    r.initialFolder = u"/home/taro/写真"_s;
    r.filePattern = u"*.JPG;*.pmp"_s;
    r.viewer = u"view @F"_s;
    r.copyMode = false;
    r.sortKey = 2;
    r.selectAll = true;
    r.fileFormats = {u"DSC@N2"_s, u"年,月"_s};
    r.folderFormats = {defaultFormat()};
    QTest::newRow("a folder, key items and formats; a format opening with @ is a key item")
        << cp932(u"\"/home/taro/写真\"\r\n@J*.JPG;*.pmp\r\n@Vview @F\r\n@C2\r\n@S2\r\n"
                 "@Z1\r\n@Y2@M2\r\nDSC@N2\r\n\"年,月\"\r\n"_s)
        << r;

    // A bare @S has no value, so it is neither 1 nor 2 and gives 3. @Z2, @z1 and @j*.png change
    // nothing, which leaves DSC as the only format.
    r = load;
    r.initialFolder = u"/mnt"_s;
    r.sortKey = 3;
    r.fileFormats = {u"DSC"_s};
    r.folderFormats = {defaultFormat()};
    QTest::newRow("@ items without a key letter are ignored, S other than 1 or 2 is Exif")
        << QByteArray("/mnt\r\n@Y2@M2\r\n@\r\n@Z2\r\n@z1\r\n@j*.png\r\n@S\r\nDSC\r\n") << r;

    // Without a leading @ the letters M, F and E have no meaning in this file, so they stay part
    // of the format. The folder formats come from the default alone.
    r = load;
    r.initialFolder = u"/mnt"_s;
    r.copyMode = true;
    r.sortKey = 1;
    r.fileFormats = {u"MDSC"_s, u"F@Y2"_s, u"E@m2"_s};
    r.folderFormats = {defaultFormat()};
    QTest::newRow("M, F and E items of the new file are plain formats here")
        << QByteArray("/mnt\r\n@C1\r\n@S1\r\nMDSC\r\nF@Y2\r\nE@m2\r\n") << r;

    // With no first field there is no folder to take, so the initial folder stays as loaded.
    r = load;
    r.folderFormats = {defaultFormat()};
    QTest::newRow("an empty file gives the load values and the default folder format")
        << QByteArray() << r;
}

void tst_SettingsFile::importsLegacyData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(SettingsWindowValues, read);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"wsq4.ddd"_s);
    writeBytes(file, bytes);
    SettingsWindowValues values;
    // Ticked beforehand, so that a reader that reset these two boxes would be noticed.
    values.showDetail = values.timeFallback = true;
    QVERIFY(SettingsFile::importLegacyData(disk, file, home, values).ok());
    QCOMPARE(describe(values), describe(read));
    // The import only reads: the legacy file must be the same afterwards, byte for byte.
    QCOMPARE(readBytes(file), bytes);
}

void tst_SettingsFile::failedWriteLeavesOldFile_data()
{
    // The two columns are the two ways to fail. An empty folder name means that the program folder
    // exists and holds an old settings file; otherwise the name is of a folder that is never made.
    QTest::addColumn<bool>("injected");
    QTest::addColumn<QString>("folder");
    QTest::newRow("the write itself fails") << true << QString();
    QTest::newRow("the program folder is gone") << false << u"gone"_s;
}

void tst_SettingsFile::failedWriteLeavesOldFile()
{
    QFETCH(bool, injected);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString apppath = folder.isEmpty() ? dir.path() : dir.filePath(folder);
    const QString file = SettingsFile::path(apppath);
    const QByteArray old("[Pilo Ver.1 Data]\r\nJ*.OLD\r\n");
    if (folder.isEmpty())
        writeBytes(file, old);
    FaultyFileSystem files(disk);
    if (injected)
        files.fail(FaultyFileSystem::Op::Write);

    SettingsWindowValues values;
    values.fileFormats = {u"@Y2"_s};
    // Both writers must fail the same way. The two calls run while the list is built, so both are
    // over before the first check.
    for (const Result<void> &r : {SettingsFile::write(files, apppath, values),
                                  SettingsFile::writedefaults(files, apppath, u"/home"_s)}) {
        QVERIFY(!r.ok());
        const QString text = failureText(FailedAction::saveSettings, r.failure());
        // The message gives the path on its first line and the reason after the line break.
        QVERIFY2(text.startsWith(u"設定ファイルを保存できません: "_s + file + u'\n'),
                 qPrintable(text));
        // The opening words and the line break take 17 characters besides the path. More than 20
        // therefore leaves at least 4 for a reason, so a message without one would fail here.
        QVERIFY(text.size() > file.size() + 20);
    }
    if (folder.isEmpty())
        QCOMPARE(readBytes(file), old);
    // Neither a half-written file nor a temporary one is left.
    QCOMPARE(folderNames(dir.path()),
             folder.isEmpty() ? QStringList{u"Pilo.v1d"_s} : QStringList());
}

// A settings file kept elsewhere through a link, read-only for the others: the register button
// writes where the link leads and leaves the link and the permissions as they were.
void tst_SettingsFile::writeFollowsALinkAndKeepsTheMode()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"dotfiles"_s));
    const QString kept = dir.filePath(u"dotfiles/Pilo.v1d"_s);
    writeBytes(kept, "[Pilo Ver.1 Data]\r\nJ*.OLD\r\n");
    const QByteArray raw = QFile::encodeName(kept);
    // Read-only even for the owner. Opening the file for writing would be refused to an ordinary
    // user, while putting a new file in its place depends on the rights of the folder.
    QCOMPARE(::chmod(raw.constData(), 0444), 0);
    const QString file = SettingsFile::path(dir.path());
    // The link holds a relative path, which counts from the folder of the link and not from the
    // working directory of the test.
    QVERIFY(QFile::link(u"dotfiles/Pilo.v1d"_s, file));

    SettingsWindowValues values;
    values.filePattern = u"*.NEW"_s;
    QVERIFY(SettingsFile::write(disk, dir.path(), values).ok());

    // A new file put straight at this path would have replaced the link and left the kept file
    // old.
    QVERIFY(QFileInfo(file).isSymLink());
    QVERIFY(readBytes(kept).contains("J*.NEW\r\n"));
    struct stat s;
    QCOMPARE(::stat(raw.constData(), &s), 0);
    // The mask cuts off the bits for the file type and leaves the permission bits.
    QCOMPARE(int(s.st_mode & 07777), 0444);
    // A temporary file left beside the link would show up here as a third name.
    QCOMPARE(folderNames(dir.path()), (QStringList{u"Pilo.v1d"_s, u"dotfiles"_s}));
}

void tst_SettingsFile::refusesLineBreaksInValues_data()
{
    QTest::addColumn<SettingsWindowValues>("values");
    // The key letter is the reason carried by the failure; the item is the name the user reads in
    // the message.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("item");
    SettingsWindowValues v;
    // Written as it stands, this value would become two lines, and the second would be read back
    // as an F item with the format evil.
    v.initialFolder = u"/home/a\nFevil"_s;
    QTest::newRow("a line feed in the initial folder") << v << u"D"_s << u"初期フォルダ"_s;
    // Starts from fresh values again, so each row holds exactly one bad value and the key reported
    // must be its own.
    v = {};
    v.filePattern = u"*.JPG\r"_s;
    QTest::newRow("a carriage return in the file pattern") << v << u"J"_s << u"FilePattern"_s;
    v = {};
    v.viewer = u"view @F\r\nVrm"_s;
    QTest::newRow("CR LF in the viewer") << v << u"V"_s << u"呼び出しプログラム"_s;
    v = {};
    // The first entry is good and the second is not, so checking only the head of the list would
    // not be enough.
    v.fileFormats = {u"@Y2"_s, u"@M2\n@D2"_s};
    QTest::newRow("a line feed in a file-name format")
        << v << u"F"_s << u"ファイル名変換フォーマット"_s;
    v = {};
    v.folderFormats = {u"/data\r/@y2"_s};
    QTest::newRow("a carriage return in a folder format")
        << v << u"M"_s << u"Copy先フォルダ名フォーマット"_s;
    v = {};
    v.defaultFolderFormat = u"\n"_s;
    QTest::newRow("a line feed in the default folder format")
        << v << u"E"_s << u"Copy先フォルダのデフォルト値"_s;
}

void tst_SettingsFile::refusesLineBreaksInValues()
{
    QFETCH(SettingsWindowValues, values);
    QFETCH(QString, key);
    QFETCH(QString, item);
    // The text is refused as a whole: one bad value gives a failure and no partial text.
    const Result<QString> text = SettingsFile::settingsText(values);
    QVERIFY(!text);
    QCOMPARE(text.failure().kind, FailureKind::BadValue);
    QCOMPARE(text.failure().reason, key);

    QTemporaryDir dir;
    const QString file = SettingsFile::path(dir.path());
    const QByteArray old("[Pilo Ver.1 Data]\r\nJ*.OLD\r\n");
    writeBytes(file, old);
    FaultyFileSystem files(disk);
    const Result<void> r = SettingsFile::write(files, dir.path(), values);
    QVERIFY(!r);
    const QString message = failureText(FailedAction::saveSettings, r.failure());
    QVERIFY2(message.contains(u"「"_s + item + u"」"_s) && message.contains(u"改行"_s),
             qPrintable(message));
    QCOMPARE(readBytes(file), old);
    // An empty log means the value was refused before any step the log records, not that a write
    // was begun and taken back.
    QVERIFY(files.log.isEmpty());
}

void tst_SettingsFile::defaultsOfAFolderWithALineBreak()
{
    QTemporaryDir dir;
    // Unlike write(), this does not fail on a line break: the home folder comes from the system
    // and the user cannot correct it in the window.
    QVERIFY(SettingsFile::writedefaults(disk, dir.path(), u"/home/a\nFevil"_s));
    const QByteArray bytes = readBytes(SettingsFile::path(dir.path()));
    // The D line falls back to the program folder. The first format follows on the next line, so
    // nothing of the rejected path has become an item.
    QVERIFY2(bytes.startsWith("D" + dir.path().toUtf8() + "\r\nF@"), bytes.constData());
    QVERIFY(!bytes.contains("evil"));
}

void tst_SettingsFile::withoutConverterNothingIsWrittenOrReadAsEmpty()
{
    QTemporaryDir dir;
    const QString file = SettingsFile::path(dir.path());
    const QByteArray old("[Pilo Ver.1 Data]\r\nJ*.OLD\r\n");
    writeBytes(file, old);
    // From here on the CP932 converter counts as missing. The old file was written before as raw
    // bytes and needs none.
    const MissingConverter missing;
    FaultyFileSystem files(disk);
    for (const Result<void> &r : {SettingsFile::write(files, dir.path(), SettingsWindowValues()),
                                  SettingsFile::writedefaults(files, dir.path(), u"/home"_s)}) {
        QVERIFY(!r);
        const QString message = failureText(FailedAction::saveSettings, r.failure());
        QVERIFY2(message.contains(file) && message.contains(u"CP932"_s), qPrintable(message));
    }
    // The text must be encoded before the file is touched. In the other order, a missing converter
    // would cost the user the old settings.
    QVERIFY(files.log.isEmpty());
    QCOMPARE(readBytes(file), old);

    // The file holds nothing but ASCII, and still the reader must report a failure. An empty list
    // would look like a file without settings, and the next save would write over the real ones.
    const Result<QStringList> fields = SettingsFile::readFields(disk, file);
    QVERIFY(!fields);
    const QString message = failureText(FailedAction::readFile, fields.failure());
    QVERIFY2(message.contains(file) && message.contains(u"CP932"_s), qPrintable(message));
    SettingsWindowValues values;
    QVERIFY(!SettingsFile::readIntoSettingsWindow(disk, file, home, values));
}

void tst_SettingsFile::migratesLegacySettings_data()
{
    // The files to create, by name. An empty text in the settings column stands for no settings
    // file afterwards, and legacyLeft is about the first name in the list.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<bool>("renameFails");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("legacyLeft");
    QTest::newRow("the legacy settings file becomes the settings file")
        << QStringList{u"wsq4.v3d"_s} << false << QByteArray("legacy") << false;
    // A settings file already in place is never overwritten by the older one.
    QTest::newRow("with both present the settings file stays and the legacy file is left")
        << QStringList{u"wsq4.v3d"_s, u"Pilo.v1d"_s} << false << QByteArray("current") << true;
    QTest::newRow("without a legacy file nothing happens")
        << QStringList() << false << QByteArray() << false;
    QTest::newRow("a failed rename is reported and changes nothing")
        << QStringList{u"wsq4.v3d"_s} << true << QByteArray() << true;
    QTest::newRow("a legacy name in upper case is found")
        << QStringList{u"WSQ4.V3D"_s} << false << QByteArray("legacy") << false;
    QTest::newRow("a legacy name in mixed case is found")
        << QStringList{u"Wsq4.v3D"_s} << false << QByteArray("legacy") << false;
    // The list begins with the other spelling because legacyLeft looks at the first name: WSQ4.V3D
    // must remain while wsq4.v3d is renamed.
    QTest::newRow("of two spellings the exact one is taken, the other left")
        << QStringList{u"WSQ4.V3D"_s, u"wsq4.v3d"_s} << false << QByteArray("legacy") << true;
}

void tst_SettingsFile::migratesLegacySettings()
{
    QFETCH(QStringList, present);
    QFETCH(bool, renameFails);
    QFETCH(QByteArray, settings);
    QFETCH(bool, legacyLeft);
    QTemporaryDir dir;
    // The contents name their origin, so the text found in Pilo.v1d later tells which file it came
    // from.
    for (const QString &name : present)
        writeBytes(dir.filePath(name), name == u"Pilo.v1d"_s ? "current" : "legacy");
    FaultyFileSystem files(disk);
    if (renameFails)
        files.fail(FaultyFileSystem::Op::Rename);

    const Result<void> r = SettingsFile::migrateLegacySettings(files, dir.path());
    // Having nothing to take over is a success; only a rename that failed is an error.
    QCOMPARE(r.ok(), !renameFails);
    if (renameFails) {
        QVERIFY(failureText(FailedAction::takeOverLegacySettings, r.failure())
                    .contains(dir.filePath(u"wsq4.v3d"_s)));
    }
    QCOMPARE(readBytes(dir.filePath(u"Pilo.v1d"_s)), settings);
    // With an empty list there is no first name, so the usual legacy name is looked for instead
    // and must be absent.
    const QString legacyName = present.value(0, u"wsq4.v3d"_s);
    QCOMPARE(folderNames(dir.path()).contains(legacyName), legacyLeft);
}

void tst_SettingsFile::unlistableFolderHoldsNoLegacyFile()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"wsq4.v3d"_s), "legacy");
    FaultyFileSystem fileSystem(disk);
    // The legacy file is there, but its folder cannot be listed. Finding a name in any case needs
    // that listing, so the file counts as absent.
    fileSystem.fail(FaultyFileSystem::Op::ListFolder, 0, FailureKind::Denied);
    QCOMPARE(SettingsFile::findLegacyFile(fileSystem, dir.path(), u"wsq4.v3d"), std::nullopt);
    // Success and not an error: a folder that cannot be listed must not stand in the way, and the
    // file is left where it is.
    QVERIFY(SettingsFile::migrateLegacySettings(fileSystem, dir.path()).ok());
    QVERIFY(!fileSystem.log.join(u'\n').contains(u"rename"_s));
    QVERIFY(folderNames(dir.path()).contains(u"wsq4.v3d"_s));
}

void tst_SettingsFile::placesFilesInProgramFolder()
{
    QCOMPARE(SettingsFile::path(u"/opt/pilo"_s), u"/opt/pilo/Pilo.v1d"_s);
    // The folder is joined as it stands: an empty one gives a path in the root, not one relative
    // to the working directory.
    QCOMPARE(SettingsFile::path(QString()), u"/Pilo.v1d"_s);

    QCOMPARE(SettingsFile::defaultFolderFormat(u"/home/taro"_s), u"/home/taro/data/@y2@m2"_s);
    // A home folder of / already ends in the separator, and no second one is added: /data/@y2@m2,
    // not //data/@y2@m2.
    QCOMPARE(SettingsFile::defaultFolderFormat(u"/"_s), u"/data/@y2@m2"_s);
}

void tst_SettingsFile::anyBytesGiveSettingsInRange_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray bom("\xEF\xBB\xBF");
    for (quint32 seed = 1; seed <= 4; ++seed)
        QTest::addRow("random bytes, seed %u", seed) << randomBytes(seed, 64 * 1024);
    QTest::newRow("random bytes behind a byte order mark") << bom + randomBytes(5, 64 * 1024);
    QTest::newRow("a megabyte of random bytes") << randomBytes(6, 1024 * 1024);
    // 81 to 9F and E0 to FC are the lead bytes of CP932, so the alphabet holds the ends of both
    // ranges, and 80 and A0 from just outside them. Mixed with separators and key letters, they
    // often leave a character cut off by a line end.
    QTest::newRow("CP932 lead bytes among line ends, commas and quotes")
        << randomBytes(7, 64 * 1024, literal("\x81\x9F\xE0\xFC\x80\xA0\r\n,\"FMEDZ1@"));
    // Starting and following bytes of UTF-8 in random order, so most sequences are broken. The
    // byte order mark makes sure they are read as UTF-8.
    QTest::newRow("cut UTF-8 sequences behind a byte order mark")
        << bom + randomBytes(8, 64 * 1024, literal("\xE5\xB9\xC3\xF0\x9F\r\n,\"FME"));
    QTest::newRow("nothing but quotes and commas") << randomBytes(9, 10000, "\",");
    // Needs literal(): from a bare pointer the row would end at the first zero, behind J*.JPG.
    QTest::newRow("zero bytes between the items") << literal("J*.JPG\0\r\n\0F@Y2\0,\0\r\nE\0");
}

void tst_SettingsFile::anyBytesGiveSettingsInRange()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Pilo.v1d"_s);
    writeBytes(file, bytes);

    const Result<QStringList> fields = SettingsFile::readFields(disk, file);
    QVERIFY(fields.ok());
    // Reading from the disk and cutting the same bytes in memory must agree.
    QCOMPARE(*fields, SettingsFile::fieldsOf(bytes).value());
    for (const QString &field : *fields)
        QVERIFY(!field.contains(u'\r') && !field.contains(u'\n'));
    const Result<QList<SettingsItem>> items = SettingsFile::readMainItems(disk, file);
    QVERIFY(items.ok());
    // A field gives at most one item, and those without a known key give none.
    QVERIFY(items->size() <= fields->size());

    SettingsWindowValues values;
    QVERIFY(SettingsFile::readIntoSettingsWindow(disk, file, home, values).ok());
    verifyInRange(values);
    // A fresh object, so that values left by the first reader cannot pass for those of the import.
    SettingsWindowValues legacy;
    QVERIFY(SettingsFile::importLegacyData(disk, file, home, legacy).ok());
    verifyInRange(legacy);
    // The legacy reader takes the first field as the folder without judging it. value(0) gives an
    // empty text when there are no fields, which matches the untouched initial folder.
    QCOMPARE(legacy.initialFolder, fields->value(0));
}

void tst_SettingsFile::readsLongAndBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("formatCount");
    QTest::addColumn<QString>("lastFormat");
    QTest::addColumn<QString>("pattern");

    // Two bytes a character in CP932, so the line is 200,000 bytes long; the UTF-8 row below takes
    // three each and comes to 300,000.
    const QString longCp932 = QString(100000, u'写');
    QTest::newRow("a line of 100,000 characters in CP932 is one format")
        << cp932(u"F"_s + longCp932 + u"\r\nJ*.png\r\n"_s) << 1 << longCp932 << u"*.png"_s;
    const QString longUtf8 = QString(100000, u'한');
    QTest::newRow("a line of 100,000 characters in UTF-8 is one format")
        << cp932(u"F"_s + longUtf8 + u"\r\nJ*.png\r\n"_s) << 1 << longUtf8 << u"*.png"_s;
    QTest::newRow("a line of 100,000 characters without a line end")
        << cp932(u"J*.png\r\nF"_s + longCp932) << 1 << longCp932 << u"*.png"_s;
    // The pair repeated 50,000 times makes 100,000 characters. The open quote keeps all the commas
    // in one field, which the line end then closes; without it there would be one F item with the
    // value a and a long tail of fields that are no items.
    const QString commas = u"a,"_s.repeated(50000);
    QTest::newRow("an unmatched quote before 100,000 characters ends at the line end")
        << cp932(u"\"F"_s + commas + u"\r\nJ*.png\r\n"_s) << 1 << commas << u"*.png"_s;
    // The third line is \"F\"\": the first quote opens the field and the doubled one stands for a
    // single quote, so the format is just that quote. With Fa,b before it that makes two formats.
    QTest::newRow("an unmatched quote on every line keeps every item")
        << QByteArray("\"J*.png\r\n\"Fa,b\r\n\"F\"\"\r\n") << 2 << u"\""_s << u"*.png"_s;
    QTest::newRow("a lone quote at the end of the file")
        << QByteArray("J*.png\r\nFx\r\n\"") << 1 << u"x"_s << u"*.png"_s;
    // 81 wants a second byte, but the CR behind it is not taken for one. The lone byte becomes a
    // replacement character and the J line is still found.
    QTest::newRow("a CP932 lead byte before a line end does not swallow it")
        << QByteArray("F\x81\r\nJ*.png\r\n") << 1 << u"\uFFFD"_s << u"*.png"_s;
    QTest::newRow("a CP932 lead byte at the end of the file")
        << QByteArray("J*.png\r\nFx\x81") << 1 << u"x\uFFFD"_s << u"*.png"_s;
    // E5 B9 is a three-byte character without its last byte. Each of the two bytes gives a
    // replacement character, and the line end behind them is kept.
    QTest::newRow("a cut UTF-8 sequence before a line end does not swallow it")
        << QByteArray("\xEF\xBB\xBF"
                      "F\xE5\xB9\r\nJ*.png\r\n")
        << 1 << u"\uFFFD\uFFFD"_s << u"*.png"_s;

    const QByteArray line("F@Y2@M2@D2_@N2\r\n");
    // The line has 16 bytes, so this comes to 10,000,000 / 16 = 625,000 lines, which is also the
    // number of formats expected.
    const int lines = 10 * 1000 * 1000 / int(line.size());
    QTest::newRow("a file of 10 MB of format lines is read whole")
        << QByteArray("J*.png\r\n") + line.repeated(lines) << lines << u"@Y2@M2@D2_@N2"_s
        << u"*.png"_s;
    QByteArray largest("J*.png\r\nF@Y2\r\n");
    // Fills up to exactly 16777216 bytes. The first two lines take 14 of them, and the line feeds
    // after that are empty lines that give no field.
    largest.append(16 * 1024 * 1024 - largest.size(), '\n');
    QTest::newRow("a file of exactly 16 MiB is read") << largest << 1 << u"@Y2"_s << u"*.png"_s;
}

void tst_SettingsFile::readsLongAndBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, formatCount);
    QFETCH(QString, lastFormat);
    QFETCH(QString, pattern);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Pilo.v1d"_s);
    writeBytes(file, bytes);

    SettingsWindowValues values;
    const Result<void> r = SettingsFile::readIntoSettingsWindow(disk, file, home, values);
    // The failure is asked for only when there is one, since a successful result has none to give.
    QVERIFY2(r.ok(), r.ok() ? "" : qPrintable(failureText(FailedAction::readFile, r.failure())));
    QCOMPARE(values.fileFormats.size(), formatCount);
    // last() needs a list that is not empty. The comparison above sees to that, as every row
    // expects at least one format.
    QCOMPARE(values.fileFormats.last(), lastFormat);
    QCOMPARE(values.filePattern, pattern);

    const Result<QList<SettingsItem>> items = SettingsFile::readMainItems(disk, file);
    QVERIFY(items.ok());
    const auto isFormat = [](const SettingsItem &item) {
        return item.key == u"F"_s;
    };
    QCOMPARE(std::count_if(items->cbegin(), items->cend(), isFormat), formatCount);
    // Searched from the end, so the first hit is the last format. It may be dereferenced because
    // the count above has shown at least one.
    QCOMPARE(std::find_if(items->crbegin(), items->crend(), isFormat)->value, lastFormat);
}

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
