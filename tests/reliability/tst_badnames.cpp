/*
 * Runs henjikou on a real disk with awkward names and folders and checks what a user would see and
 * what is left behind. Each test makes a NameWorld, puts files in its DCIM folder, calls listAll,
 * sets the options and then calls run; a file that has to be in the list must exist before
 * listAll. The result lines, the boxes shown and the names and bytes on the disk are then
 * compared. Names that are not valid UTF-8 go through rawNames, writeRaw and readRaw, since a
 * QString cannot carry their bytes.
 */
#include "conversionrun.h"
#include "fakesystem.h"
#include "faultyfilesystem.h"
#include "filelist.h"
#include "linuxfilesystem.h"
#include "mainstate.h"
#include "pictureset.h"
#include "resultpanel.h"
#include "runtexts.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "textcodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// These begin the result lines and are compared character by character, so the mix of ideographic
// and plain blanks has to stay exactly as it is.
const QString renameLabel = u"Rename\u3000\u3000 "_s;
const QString copyLabel = u"Copy\u3000 \u3000\u3000\u3000"_s;
const QString arrow = u" \u2192 "_s;

// The names in a folder as the disk holds them, bytes and all.
QList<QByteArray> rawNames(const QString &folder)
{
    // Uses readdir and not QDir because decoding to QString loses bytes that are not UTF-8. A
    // folder that cannot be opened gives an empty list, the same as an empty folder.
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    // readdir promises no order, so the names are sorted by their bytes to make them comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// A run over the folder DCIM of a fresh temporary folder on the real disk, as the window starts
// it: the list, the options, the result panel, scripted boxes.
struct NameWorld
{
    NameWorld()
    {
        // On failure QVERIFY marks the test as failed and returns from the constructor only; the
        // test body goes on.
        QVERIFY(QDir(dir.path()).mkpath(u"DCIM"_s));
        ms.runphase = 1;
        ms.showdetail = -1;
        ms.setDateParts(u"1999:01:01 01:01:01"_s);
    }
    // Files whose names are not valid UTF-8 are beyond QTemporaryDir's reach.
    ~NameWorld()
    {
        // This body runs before the members are destroyed, so the folder is still there and
        // QTemporaryDir can remove the rest afterwards. A name is picked when decoding and
        // encoding it does not give the same bytes: \xff becomes U+FFFD, which is written back as
        // three other bytes.
        for (const QByteArray &name : rawNames(dcim())) {
            if (QFile::encodeName(QFile::decodeName(name)) != name)
                ::unlink((QFile::encodeName(dcim()) + '/' + name).constData());
        }
    }

    QString dcim() const { return dir.path() + u"/DCIM"_s; }
    QString at(const QString &name) const { return dcim() + u'/' + name; }

    // Lists DCIM as the window does, with `pattern`, and selects every entry.
    void listAll(const QString &pattern = u"*.JPG"_s)
    {
        // The folder comes first, then the pattern, and the selection last, because it has to
        // apply to the entries that the pattern left.
        QVERIFY(list.dir1Change(ms, fs, dcim(), SortOrder::Name));
        QVERIFY(list.filepaChange(ms, fs, pattern, dcim(), SortOrder::Name));
        list.zensen();
        // The destination is the source folder itself, with its closing slash, so a run without a
        // folder format puts its new files beside the old ones.
        ms.destdir = dcim() + u'/';
    }

    // Uses the options and the selection as they stand at the call. The run also renews the list,
    // which the tests look at afterwards.
    RunSummary run() { return henjikou(ms, list, panel, options, {fs, dialogs, system}, {}); }

    // The boxes shown, each as "title: text".
    QStringList boxes() const
    {
        QStringList shown;
        for (const ScriptedDialogs::Shown &box : dialogs.shown)
            shown << box.title + u": "_s + box.text;
        return shown;
    }

    // Every file under DCIM, hidden ones too, as paths relative to it, in name order.
    QStringList files() const
    {
        QStringList found;
        // Hidden files are included so that a temporary file left by a failed run shows up, in
        // subfolders as well.
        QDirIterator it(dcim(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(dcim()).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    // Declared first and so destroyed last, after the members that work on the folder.
    QTemporaryDir dir;
    PictureSet pictures{3, 11};
    LinuxFileSystem posix;
    // Wraps posix by reference and must therefore be declared after it.
    FaultyFileSystem fs{posix};
    ScriptedDialogs dialogs;
    FakeSystem system;
    MainState ms;
    FileList list;
    ResultPanel panel;
    RunOptions options;
};

// Writes a file under a name given as raw bytes, which need not be valid UTF-8.
bool writeRaw(const QString &folder, const QByteArray &name, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    // O_EXCL makes the call fail when the name is taken, so a test cannot overwrite one of its own
    // files unnoticed.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close comes first in the condition so that the descriptor is released even when the write
    // fell short.
    return ::close(fd) == 0 && written;
}

QByteArray readRaw(const QString &folder, const QByteArray &name)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return {};
    // A single read of at most 1 MiB, which is ample for pictures of some 12 KB; anything longer
    // would come back cut. An error gives an empty array, which equals no picture.
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    bytes.truncate(got < 0 ? 0 : got);
    return bytes;
}

} // namespace

// File names and folders that a careless program garbles or loses: names of 255 bytes, with
// blanks, in Japanese, beyond CP932, not valid UTF-8; new names longer than the file system
// allows; a folder of 100,000 files; a file gone before the run reaches it; a destination folder
// that is a file.
class tst_BadNames : public QObject
{
    Q_OBJECT

private slots:
    void unusualNamesAreListedAndRenamedAsTheyAre_data();
    void unusualNamesAreListedAndRenamedAsTheyAre();
    void namesThatAreNotUtf8AreListedAndLeftAlone();
    void newNameTooLongIsAFailure_data();
    void newNameTooLongIsAFailure();
    void folderOfHundredThousandFiles();
    void fileGoneBeforeTheRunIsAFailure();
    void destinationFolderThatIsAFile_data();
    void destinationFolderThatIsAFile();
};

void tst_BadNames::unusualNamesAreListedAndRenamedAsTheyAre_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("newname");

    // 251 letters and the 4 of .JPG make 255 bytes, the most that common Linux file systems allow
    // in a name.
    const QString longStem(251, u'A');
    // The format adds an X and brings over 64 characters of the stem, so the new name has 1 + 64 +
    // 4 = 69 characters. The shorter names in the other rows come over whole.
    QTest::newRow("a name of 255 bytes")
        << longStem + u".JPG"_s << u"X"_s + longStem.left(64) + u".JPG"_s;
    QTest::newRow("a name with blanks, leading and trailing")
        << u" a  b \u3000c .JPG"_s << u"X a  b \u3000c .JPG"_s;
    QTest::newRow("a Japanese name") << u"写真　一枚目.JPG"_s << u"X写真　一枚目.JPG"_s;
    // An accented letter, an emoji that takes two UTF-16 units, and a currency sign; a detour
    // through CP932 anywhere in the run would damage the name.
    QTest::newRow("a name that CP932 cannot hold")
        << u"caf\u00e9\U0001F600\u20A9.JPG"_s << u"Xcaf\u00e9\U0001F600\u20A9.JPG"_s;
}

void tst_BadNames::unusualNamesAreListedAndRenamedAsTheyAre()
{
    QFETCH(QString, name);
    QFETCH(QString, newname);

    NameWorld w;
    writeBytes(w.at(name), w.pictures.bytes(0));
    w.listAll();
    QCOMPARE(w.list.lfile().entries, QStringList{name});

    w.options.mode = TransferMode::RenameMove;
    w.options.naming.format = u"X@F0140"_s;
    const RunSummary summary = w.run();

    QCOMPARE(summary.transferred, 1);
    // The new name is the only file left, so the rename removed the old name and left no temporary
    // file.
    QCOMPARE(w.files(), QStringList{newname});
    QCOMPARE(readBytes(w.at(newname)), w.pictures.bytes(0));
    const QString line = renameLabel + w.at(name) + arrow + newname + u"(Exif)"_s;
    QCOMPARE(w.panel.results().lines(), QStringList{line});
    // A rename shows two boxes, the one about deleting the originals and the closing one; the
    // copies in the other tests show only the closing one.
    QCOMPARE(w.boxes(),
             (QStringList{u"確認: 元ファイルを削除します"_s, u"確認: 変換終了しました"_s}));
    // The report keeps the names too (as UTF-8 where CP932 cannot hold them).
    const Result<QByteArray> report = w.panel.results().reportBytes();
    QVERIFY(report);
    // decodeFile gives the text back in either encoding, so one comparison serves the rows that
    // fit CP932 and the one that does not.
    const Result<QString> text = TextCodec::decodeFile(*report);
    QVERIFY(text);
    QCOMPARE(*text, line + u"\r\n"_s);
    // The list was renewed by the run: it shows the new name without another call of listAll.
    QCOMPARE(w.list.lfile().entries, QStringList{newname});
}

void tst_BadNames::namesThatAreNotUtf8AreListedAndLeftAlone()
{
    NameWorld w;
    // The bytes FE and FF occur nowhere in valid UTF-8. The two names hold them in opposite order,
    // so they differ on the disk but look alike once decoded.
    const QByteArray first("bad\xff\xfe.JPG"), second("bad\xfe\xff.JPG");
    QVERIFY(writeRaw(w.dcim(), first, w.pictures.bytes(0)));
    QVERIFY(writeRaw(w.dcim(), second, w.pictures.bytes(1)));
    writeBytes(w.at(u"good.JPG"_s), w.pictures.bytes(2));
    w.listAll();

    // Both are listed, under the name as far as it can be read.
    const QString garbled = QFile::decodeName(first);
    // The list therefore holds the same text twice, and this text names neither file. isExactName
    // tells such an entry from one that can be used as a path.
    QCOMPARE(w.list.lfile().entries, (QStringList{garbled, garbled, u"good.JPG"_s}));
    QVERIFY(!w.list.file1().isExactName(garbled));
    QVERIFY(w.list.file1().isExactName(u"good.JPG"_s));

    w.options.naming.format = u"N@F0104"_s;
    w.options.naming.folderFormat = u"out"_s;
    const RunSummary summary = w.run();

    // Each is reported and left alone under its real bytes; the good one is copied.
    const QString failedLine = u"Error(失敗) "_s + w.at(garbled);
    // The failed lines have no arrow and no new name, since these files are given up before one is
    // shown for them. The third file is still copied: a failure does not end the run.
    QCOMPARE(w.panel.results().lines(), (QStringList{failedLine, failedLine,
                                                     copyLabel + w.at(u"good.JPG"_s) + arrow
                                                         + w.dcim() + u"/out/Ngood.JPG(Exif)"_s}));
    const QString box
        = u"NG!: "_s
          + failureBox(w.at(garbled),
                       w.at(garbled) + u": ファイル名の文字コードが正しくありません。"_s);
    QCOMPARE(w.boxes(), (QStringList{box, box, u"確認: 変換終了しました"_s}));
    QCOMPARE(summary.failed, 2);
    QCOMPARE(summary.transferred, 1);
    // The second name sorts before the first because FE is less than FF. Both must still carry
    // their own bytes and not the replacement characters.
    QCOMPARE(rawNames(w.dcim()), (QList<QByteArray>{second, first, "good.JPG", "out"}));
    QCOMPARE(readRaw(w.dcim(), first), w.pictures.bytes(0));
    QCOMPARE(readRaw(w.dcim(), second), w.pictures.bytes(1));
    QCOMPARE(rawNames(w.dcim() + u"/out"_s), QList<QByteArray>{"Ngood.JPG"});
}

void tst_BadNames::newNameTooLongIsAFailure_data()
{
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<bool>("folderTooLong");

    QTest::newRow("a copy to a name of 300 bytes") << TransferMode::Copy << false;
    QTest::newRow("a rename to a name of 300 bytes") << TransferMode::RenameMove << false;
    QTest::newRow("a copy into a folder of a name of 300 bytes") << TransferMode::Copy << true;
}

void tst_BadNames::newNameTooLongIsAFailure()
{
    QFETCH(TransferMode, mode);
    QFETCH(bool, folderTooLong);

    NameWorld w;
    writeBytes(w.at(u"DSC00001.JPG"_s), w.pictures.bytes(0));
    w.listAll();
    // 296 letters and .JPG make a name of 300 bytes, over the limit of 255; as a folder name the
    // 296 letters alone are over it too.
    const QString tooLong(296, u'x');
    w.options.mode = mode;
    w.options.naming.format = folderTooLong ? u"N"_s : tooLong;
    if (folderTooLong)
        w.options.naming.folderFormat = tooLong;
    w.run();

    const QString newname = folderTooLong ? u"N.JPG"_s : tooLong + u".JPG"_s;
    // The result line gives the full path when a folder format is set and only the new name
    // otherwise.
    const QString shown = folderTooLong ? w.dcim() + u'/' + tooLong + u'/' + newname : newname;
    QCOMPARE(w.panel.results().lines(), QStringList{u"Error(失敗) "_s + w.at(u"DSC00001.JPG"_s)
                                                    + arrow + shown + u"(Exif)"_s});
    // value(0) gives an empty string when no such box was shown, so the checks below fail with a
    // message and do not index an empty list.
    const QString failedBox = w.boxes().filter(u"NG!: "_s).value(0);
    // Only the start and the end of the box are compared; the path between them differs from row
    // to row.
    QVERIFY2(failedBox.startsWith(u"NG!: "_s + failureBox(w.at(u"DSC00001.JPG"_s), {})),
             qPrintable(failedBox));
    QVERIFY2(failedBox.endsWith(u": 名前が長すぎます（File name too long）。"_s),
             qPrintable(failedBox));
    // files() goes into subfolders and takes hidden files, so a partial copy or a temporary file
    // would be found here. The rename row must keep its original as well.
    QCOMPARE(w.files(), QStringList{u"DSC00001.JPG"_s});
    QCOMPARE(readBytes(w.at(u"DSC00001.JPG"_s)), w.pictures.bytes(0));
}

void tst_BadNames::folderOfHundredThousandFiles()
{
    NameWorld w;
    constexpr int count = 100000;
    const QByteArray folder = QFile::encodeName(w.dcim());
    for (int i = 1; i <= count; ++i) {
        // Six digits for each number, from DSC000001 to DSC100000, so that name order is also
        // number order.
        const QByteArray path
            = folder + "/DSC" + QByteArray::number(i).rightJustified(6, '0') + ".JPG";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // Three of them are pictures, selected by the pattern of the run.
    for (int i = 0; i < 3; ++i)
        writeBytes(w.at(u"DSC00000%1.JPG"_s.arg(i + 1)), w.pictures.bytes(i));

    w.listAll();
    // This looks at the list as it is now and is used only up to the second listAll, which fills
    // the list anew.
    const QStringList &all = w.list.lfile().entries;
    QCOMPARE(all.size(), count);
    QCOMPARE(all.first(), u"DSC000001.JPG"_s);
    QCOMPARE(all.last(), u"DSC100000.JPG"_s);
    QVERIFY(std::is_sorted(all.begin(), all.end()));
    QCOMPARE(w.list.lfile().selected.count(true), count);

    // The question mark stands for one character, so DSC000001.JPG to DSC000009.JPG match: 9 of
    // the 100000.
    w.listAll(u"DSC00000?.JPG"_s);
    QCOMPARE(w.list.lfile().entries.size(), 9);
    // listAll has selected all 9 entries. This clears them, and the loop then selects the first
    // three, the only ones that are pictures and not empty files.
    w.list.ckaiClick();
    for (int i = 0; i < 3; ++i)
        w.list.setSelected(i, true);
    // Takes the digits after DSC, so DSC000001.JPG becomes P000001.JPG.
    w.options.naming.format = u"P@F0409"_s;
    w.options.naming.folderFormat = u"out"_s;
    const RunSummary summary = w.run();

    QCOMPARE(summary.transferred, 3);
    QCOMPARE(QDir(w.dcim() + u"/out"_s).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"P000001.JPG"_s, u"P000002.JPG"_s, u"P000003.JPG"_s}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(readBytes(w.dcim() + u"/out/P00000%1.JPG"_s.arg(i + 1)), w.pictures.bytes(i));
    QCOMPARE(w.list.lfile().entries.size(), 9);
}

void tst_BadNames::fileGoneBeforeTheRunIsAFailure()
{
    NameWorld w;
    for (int i = 0; i < 3; ++i)
        writeBytes(w.at(PictureSet::sourceName(i)), w.pictures.bytes(i));
    w.listAll();
    // Removed after listAll, so the list still holds the entry and the run meets the missing file
    // by itself.
    QVERIFY(QFile::remove(w.at(PictureSet::sourceName(1))));
    w.options.naming.format = u"P@F0405"_s;
    const RunSummary summary = w.run();

    // The middle file fails without a new name, and the third is copied all the same, so one lost
    // file costs the run nothing else.
    QCOMPARE(w.panel.results().lines(),
             (QStringList{copyLabel + w.at(u"DSC00001.JPG"_s) + arrow + u"P00001.JPG(Exif)"_s,
                          u"Error(失敗) "_s + w.at(u"DSC00002.JPG"_s),
                          copyLabel + w.at(u"DSC00003.JPG"_s) + arrow + u"P00003.JPG(Exif)"_s}));
    QCOMPARE(w.boxes(),
             (QStringList{u"NG!: "_s
                              + failureBox(w.at(u"DSC00002.JPG"_s),
                                           w.at(u"DSC00002.JPG"_s)
                                               + u": ファイルがありません（No such file or "
                                                 u"directory）。"_s),
                          u"確認: 変換終了しました"_s}));
    QCOMPARE(summary.failed, 1);
    QCOMPARE(summary.transferred, 2);
    // The two originals and their two copies; nothing was made under the number of the missing
    // file.
    QCOMPARE(w.files(),
             (QStringList{u"DSC00001.JPG"_s, u"DSC00003.JPG"_s, u"P00001.JPG"_s, u"P00003.JPG"_s}));
}

void tst_BadNames::destinationFolderThatIsAFile_data()
{
    QTest::addColumn<TransferMode>("mode");
    QTest::addColumn<QString>("folderFormat");

    QTest::newRow("a copy into a folder that is a file") << TransferMode::Copy << u"out"_s;
    QTest::newRow("a move into a folder that is a file") << TransferMode::RenameMove << u"out"_s;
    // The file is not the last folder of the path here: for DSC00001.JPG the run needs out/00001,
    // and making it fails at out.
    QTest::newRow("a move into a folder below a file")
        << TransferMode::RenameMove << u"out/@F0405"_s;
}

void tst_BadNames::destinationFolderThatIsAFile()
{
    QFETCH(TransferMode, mode);
    QFETCH(QString, folderFormat);

    NameWorld w;
    for (int i = 0; i < 2; ++i)
        writeBytes(w.at(PictureSet::sourceName(i)), w.pictures.bytes(i));
    // The name has no .JPG ending, so the pattern of listAll passes it by and only the two
    // pictures take part in the run.
    writeBytes(w.at(u"out"_s), "not a folder");
    w.listAll();
    w.options.mode = mode;
    w.options.naming.format = u"P@F0405"_s;
    w.options.naming.folderFormat = folderFormat;
    const RunSummary summary = w.run();

    QCOMPARE(summary.failed, 2);
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        // Cuts the number out of the name, DSC00001.JPG giving 00001, which is what the format
        // takes from it as well.
        const QString digits = PictureSet::sourceName(i).mid(3, 5);
        const QString folder = folderFormat == u"out"_s ? u"/out/"_s : u"/out/"_s + digits + u'/';
        // Unlike for a missing file, the new path is shown after the arrow: the picture was read
        // and named before the folder failed.
        lines << u"Error(失敗) "_s + w.at(PictureSet::sourceName(i)) + arrow + w.dcim() + folder
                     + u'P' + digits + u".JPG(Exif)"_s;
        const QString box = u"NG!: "_s + failureBox(w.at(PictureSet::sourceName(i)), {});
        // boxes() returns a new list on each call, so it is kept here; begin and end taken from
        // two calls would belong to different lists.
        const QStringList shownBoxes = w.boxes();
        QVERIFY2(std::any_of(shownBoxes.cbegin(), shownBoxes.cend(),
                             [&](const QString &shown) {
                                 return shown.startsWith(box)
                                        && shown.endsWith(
                                            u": フォルダではありません（Not a directory）。"_s);
                             }),
                 qPrintable(shownBoxes.join(u"\n\n"_s)));
        QCOMPARE(readBytes(w.at(PictureSet::sourceName(i))), w.pictures.bytes(i));
    }
    QCOMPARE(w.panel.results().lines(), lines);
    // The file in the way must be neither replaced by a folder nor written to, and in the move
    // rows both pictures must stay where they were.
    QCOMPARE(readBytes(w.at(u"out"_s)), QByteArray("not a folder"));
    QCOMPARE(w.files(), (QStringList{u"DSC00001.JPG"_s, u"DSC00002.JPG"_s, u"out"_s}));
}

QTEST_GUILESS_MAIN(tst_BadNames)
#include "tst_badnames.moc"
