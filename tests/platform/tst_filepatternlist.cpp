#include "filepatternlist.h"

#include "faultyfilesystem.h"
#include "testfiles.h"

#include "posixfilesystem.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

class tst_FilePatternList : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void listsMatchingFilesOnly();
    void aFolderThatCannotBeReadFails();
};

void tst_FilePatternList::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("match");
    QTest::newRow("letter case is ignored") << u"*.JPG"_s << u"dsc001.jpg"_s << true;
    QTest::newRow("the second of two patterns") << u"*.JPG;*.pmp"_s << u"A.PMP"_s << true;
    QTest::newRow("another extension") << u"*.JPG;*.pmp"_s << u"a.png"_s << false;
    QTest::newRow("a question mark is one character") << u"DSC?.JPG"_s << u"DSC1.JPG"_s << true;
    QTest::newRow("a question mark is not zero characters")
        << u"DSC?.JPG"_s << u"DSC.JPG"_s << false;
    QTest::newRow("a star spans dots") << u"*.jpg"_s << u"a.b.c.jpg"_s << true;
    QTest::newRow("star dot star takes names without a dot") << u"*.*"_s << u"README"_s << true;
    QTest::newRow("blanks around a pattern are dropped") << u"*.gif; *.jpg"_s << u"x.jpg"_s << true;
    QTest::newRow("an empty pattern matches nothing") << QString() << u"x.jpg"_s << false;
    QTest::newRow("full-width letters fold too") << u"*.ＪＰＧ"_s << u"a.ｊｐｇ"_s << true;
    QTest::newRow("a letter beyond ASCII that folds to an ASCII one matches it")
        << u"*.Kpg"_s << u"a.kpg"_s << true;
    QTest::newRow("an empty pattern between two is skipped")
        << u"*.gif;;*.jpg"_s << u"x.jpg"_s << true;
    QTest::newRow("a trailing separator adds no pattern") << u"*.gif;"_s << u"x.jpg"_s << false;
}

void tst_FilePatternList::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, match);
    QCOMPARE(FilePatternList::matches(pattern, name), match);
}

void tst_FilePatternList::listsMatchingFilesOnly()
{
    QTemporaryDir dir;
    for (const QString &name :
         {u"b.JPG"_s, u"a.jpg"_s, u"c.txt"_s, u"d.pmp"_s, u".hidden.jpg"_s, u".pilo-tmp-x.jpg"_s})
        writeBytes(dir.filePath(name), {});
    makeFolders(dir.filePath(u"e.jpg"_s));
    makeLink(dir.filePath(u"a.jpg"_s), dir.filePath(u"f.jpg"_s));
    makeLink(dir.filePath(u"gone"_s), dir.filePath(u"g.jpg"_s));
    FilePatternList list;
    list.setPath(dir.path());
    list.setPattern(u"*.JPG;*.pmp"_s);
    PosixFileSystem disk;
    const auto files = list.files(disk);
    QVERIFY(files.ok());
    QStringList names;
    for (const EntryInfo &entry : *files)
        names.append(entry.name);
    // A link to a file lists as the file; a link that points nowhere, a folder and hidden files
    // (the program's temporary files among them) do not.
    QCOMPARE(names, QStringList({u"a.jpg"_s, u"b.JPG"_s, u"d.pmp"_s, u"f.jpg"_s}));
}

void tst_FilePatternList::aFolderThatCannotBeReadFails()
{
    QTemporaryDir dir;
    PosixFileSystem disk;
    FaultyFileSystem fs(disk);
    fs.fail(FaultyFileSystem::Op::ListFolder, 1, FailureKind::Denied);
    FilePatternList list;
    list.setPath(dir.path());
    const auto files = list.files(fs);
    QVERIFY(!files.ok());
    QCOMPARE(files.failure().kind, FailureKind::Denied);
    QCOMPARE(files.failure().path, dir.path());
}

QTEST_GUILESS_MAIN(tst_FilePatternList)
#include "tst_filepatternlist.moc"
