#include "foldernames.h"
#include "namelookup.h"
#include "sequence.h"

#include "faultyfilesystem.h"
#include "linuxfilesystem.h"
#include "testfiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

LinuxFileSystem disk;

QString asciiFolded(const QString &name)
{
    QString folded = name;
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return folded;
}

// A volume like a camera card's: a name is found under any letter case of its ASCII letters,
// as the folder spells it. The volume says it does not compare names exactly.
class CaseIgnoringFileSystem : public FaultyFileSystem
{
public:
    CaseIgnoringFileSystem()
        : FaultyFileSystem(disk)
    {}

    Result<EntryInfo> entryInfo(const QString &path) override
    {
        if (Result<EntryInfo> exact = FaultyFileSystem::entryInfo(path))
            return exact;
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString folder = path.left(slash), name = path.mid(slash + 1);
        if (const auto entries = disk.listFolder(folder, ListDetail::Kinds)) {
            for (const EntryInfo &entry : *entries) {
                if (asciiFolded(entry.name) == asciiFolded(name))
                    return FaultyFileSystem::entryInfo(folder + u'/' + entry.name);
            }
        }
        return FaultyFileSystem::entryInfo(path);
    }
    bool comparesNamesExactly(const QString &) override { return false; }
};

// The real disk, but the volume does not say that it compares names exactly: the index must find
// out by itself.
class UnsureFileSystem : public FaultyFileSystem
{
public:
    UnsureFileSystem()
        : FaultyFileSystem(disk)
    {}
    bool comparesNamesExactly(const QString &) override { return false; }
};

enum class Volume { Exact, IgnoresCase, Unsure };

std::unique_ptr<FileSystem> volume(Volume kind)
{
    switch (kind) {
    case Volume::Exact:
        return std::make_unique<FaultyFileSystem>(disk);
    case Volume::IgnoresCase:
        return std::make_unique<CaseIgnoringFileSystem>();
    case Volume::Unsure:
        return std::make_unique<UnsureFileSystem>();
    }
    return {};
}

template<typename T>
const T &pick(QRandomGenerator &random, const QList<T> &from)
{
    return from[random.bounded(int(from.size()))];
}

} // namespace

Q_DECLARE_METATYPE(Volume)

// The index of a run's destination folders beside the lookup on the disk, which it must answer
// exactly like.
class tst_FolderNames : public QObject
{
    Q_OBJECT

private slots:
    void numbersAsTheDiskLookupDoes_data();
    void numbersAsTheDiskLookupDoes();
    void aNameDifferingOnlyInCase_data();
    void aNameDifferingOnlyInCase();
    void listsAFolderOnceForAllItsSearches();
    void takesAListingOfferedInsteadOfListing();
    void aNameThatMovesBeforeTheOfferIsTakenDropsIt_data();
    void aNameThatMovesBeforeTheOfferIsTakenDropsIt();
    void aNameThatLeavesTheFolderIsFreeAgain();
};

void tst_FolderNames::numbersAsTheDiskLookupDoes_data()
{
    QTest::addColumn<Volume>("kind");
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QTest::addRow("a volume that compares names exactly, round %u", seed)
            << Volume::Exact << seed;
        QTest::addRow("a volume that ignores letter case, round %u", seed)
            << Volume::IgnoresCase << seed;
        QTest::addRow("a volume that does not say how it compares, round %u", seed)
            << Volume::Unsure << seed;
    }
}

// Random folders, formats, start and step values and written forms; after each search the file
// is put in place (or another taken away) as a run does, on the disk and in the index alike.
void tst_FolderNames::numbersAsTheDiskLookupDoes()
{
    QFETCH(Volume, kind);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const std::unique_ptr<FileSystem> fs = volume(kind);
    QTemporaryDir dir;
    const QString destdir = dir.path() + u'/';

    const QList<QString> heads{u"231103_"_s, u"231103_"_s, u"231104_"_s, u"img_"_s,
                               u"IMG_"_s,    u"写真_"_s,   u"a~"_s,      QString()};
    const QList<QString> tails{u".JPG"_s, u".JPG"_s,  u".jpg"_s, u".Jpg"_s,
                               u".pmp"_s, u".JPG."_s, QString()};
    const QList<QString> starts{u"0001"_s, u"0001"_s, u"1"_s,  u"0"_s,  u"5"_s,
                                u"98"_s,   u"150"_s,  u"-3"_s, u"abc"_s};
    const QList<QString> steps{u"001"_s, u"001"_s, u"1"_s, u"2"_s, u"5"_s, u"0"_s, u"-1"_s};

    // What the folder holds before the run: files of the same pattern, of other spellings, and
    // a folder that takes a name too.
    QStringList present;
    const int before = random.bounded(25);
    for (int i = 0; i < before; ++i) {
        QString name
            = pick(random, heads)
              + QString::number(random.bounded(1, 12)).rightJustified(random.bounded(1, 5), u'0')
              + pick(random, tails);
        if (random.bounded(4) == 0)
            name = name.toUpper();
        if (name.isEmpty() || nameTaken(*fs, destdir, name))
            continue;
        if (random.bounded(8) == 0)
            makeFolders(destdir + name);
        else
            writeBytes(destdir + name, "x");
        present << name;
    }

    // A few searches, each made again and again as a run's files of one day are.
    struct Search
    {
        QString head;
        QString tail;
        qint16 digits;
        SequenceBoxes boxes;
        WrittenForm form;
    };
    QList<Search> searches;
    for (int i = 0; i < 6; ++i) {
        WrittenForm form;
        form.pmpCut = random.bounded(2) == 1;
        form.letterCase = LetterCase(random.bounded(3));
        searches.append({pick(random, heads), pick(random, tails), qint16(random.bounded(1, 5)),
                         SequenceBoxes{pick(random, starts), pick(random, steps)}, form});
    }

    FolderNames names(*fs);
    for (int round = 0; round < 80; ++round) {
        const Search &search = pick(random, searches);
        MainState plain;
        plain.destdir = destdir;
        plain.namehead = search.head;
        plain.nametail = search.tail;
        const qint16 digits = search.digits;
        const SequenceBoxes &boxes = search.boxes;
        const WrittenForm &form = search.form;
        MainState indexed = plain;

        toushino(plain, *fs, digits, boxes, form);
        toushino(indexed, *fs, digits, boxes, form, &names);
        QCOMPARE(indexed.newname, plain.newname);
        QCOMPARE(indexed.seqtext, plain.seqtext);

        const QString written = form.apply(plain.newname);
        if (random.bounded(5) > 0 && !nameTaken(*fs, destdir, written)) {
            writeBytes(destdir + written, "x");
            names.added(destdir, written);
            present << written;
        }
        if (random.bounded(3) == 0 && !present.isEmpty()) {
            const QString gone = present.takeAt(random.bounded(int(present.size())));
            QVERIFY(QDir(destdir + gone).exists() ? QDir(destdir + gone).removeRecursively()
                                                  : QFile::remove(destdir + gone));
            names.removed(destdir, gone);
        }
    }
}

void tst_FolderNames::aNameDifferingOnlyInCase_data()
{
    QTest::addColumn<Volume>("kind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("is free where the volume compares names exactly") << Volume::Exact << false;
    QTest::newRow("is taken where the volume ignores letter case") << Volume::IgnoresCase << true;
    QTest::newRow("is free where the volume keeps letter case without saying so")
        << Volume::Unsure << false;
}

void tst_FolderNames::aNameDifferingOnlyInCase()
{
    QFETCH(Volume, kind);
    QFETCH(bool, taken);
    const std::unique_ptr<FileSystem> fs = volume(kind);
    QTemporaryDir dir;
    const QString destdir = dir.path() + u'/';
    writeBytes(destdir + u"991225_01.JPG"_s, "x");
    FolderNames names(*fs);
    QCOMPARE(names.taken(destdir, u"991225_01.jpg"_s), taken);
    QCOMPARE(nameTaken(*fs, destdir, u"991225_01.jpg"_s), taken);
    QVERIFY(names.taken(destdir, u"991225_01.JPG"_s));
    QVERIFY(!names.taken(destdir, u"991225_02.JPG"_s));
    // The transfer's clash test minds the spelling the folder holds.
    QCOMPARE(names.holdsFile(destdir, u"991225_01.JPG"_s), true);
    QCOMPARE(names.holdsFile(destdir, u"991225_01.jpg"_s), false);
}

void tst_FolderNames::listsAFolderOnceForAllItsSearches()
{
    QTemporaryDir dir;
    const QString destdir = dir.path() + u'/';
    for (int i = 1; i <= 30; ++i)
        writeBytes(destdir + u"991225_%1.JPG"_s.arg(i, 4, 10, QChar(u'0')), "x");
    FaultyFileSystem fs(disk);
    FolderNames names(fs);
    for (int i = 0; i < 20; ++i) {
        MainState ms;
        ms.destdir = destdir;
        ms.namehead = u"991225_"_s;
        ms.nametail = u".JPG"_s;
        toushino(ms, fs, 4, {}, {}, &names);
        QCOMPARE(ms.newname, u"991225_%1.JPG"_s.arg(31 + i, 4, 10, QChar(u'0')));
        writeBytes(destdir + ms.newname, "x");
        names.added(destdir, ms.newname);
    }
    QCOMPARE(fs.log.size(), 1);
    QCOMPARE(fs.log.first(), u"listFolder "_s + dir.path());
}

// A listing taken at the run's start answers for its folder without a listing of its own, until
// the folder is forgotten: then the folder itself answers again.
void tst_FolderNames::takesAListingOfferedInsteadOfListing()
{
    QTemporaryDir dir;
    const QString destdir = dir.path() + u'/';
    writeBytes(destdir + u"991225_0002.JPG"_s, "x");
    FaultyFileSystem fs(disk);
    FolderNames names(fs);
    EntryInfo listed;
    listed.name = u"991225_0001.JPG"_s;
    listed.type = EntryInfo::Type::File;
    names.offer(destdir, {listed});

    QVERIFY(names.taken(destdir, u"991225_0001.JPG"_s));
    QVERIFY(!names.taken(destdir, u"991225_0002.JPG"_s));
    QVERIFY(fs.log.isEmpty());

    names.forget(destdir);
    QVERIFY(!names.taken(destdir, u"991225_0001.JPG"_s));
    QVERIFY(names.taken(destdir, u"991225_0002.JPG"_s));
    QCOMPARE(fs.log, QStringList{u"listFolder "_s + dir.path()});
}

void tst_FolderNames::aNameThatMovesBeforeTheOfferIsTakenDropsIt_data()
{
    QTest::addColumn<bool>("putIn");
    QTest::newRow("a name taken out of the folder is free") << false;
    QTest::newRow("a name put into the folder is taken") << true;
}

// A run that moves files out of its folder changes it before the index ever takes the listing it
// was offered: the listing, which no longer tells what the folder holds, is given up, and the
// folder itself answers.
void tst_FolderNames::aNameThatMovesBeforeTheOfferIsTakenDropsIt()
{
    QFETCH(bool, putIn);
    QTemporaryDir dir;
    const QString destdir = dir.path() + u'/';
    const QString moved = u"991225_0001.JPG"_s;
    const QString stays = u"991225_0002.JPG"_s;
    writeBytes(destdir + stays, "x");
    if (putIn)
        writeBytes(destdir + moved, "x");
    FaultyFileSystem fs(disk);
    FolderNames names(fs);
    EntryInfo listed;
    listed.name = stays;
    listed.type = EntryInfo::Type::File;
    QList<EntryInfo> listing{listed};
    if (!putIn) {
        listed.name = moved;
        listing.append(listed);
    }
    names.offer(destdir, listing);
    QVERIFY(names.offered(destdir));
    QCOMPARE(names.offered(destdir)->size(), listing.size());

    if (putIn)
        names.added(destdir, moved);
    else
        names.removed(destdir, moved);
    QVERIFY(!names.offered(destdir));
    QCOMPARE(names.taken(destdir, moved), putIn);
    QVERIFY(names.taken(destdir, stays));
    QCOMPARE(fs.log, QStringList{u"listFolder "_s + dir.path()});
}

void tst_FolderNames::aNameThatLeavesTheFolderIsFreeAgain()
{
    QTemporaryDir dir;
    const QString destdir = dir.path() + u'/';
    for (int i = 1; i <= 3; ++i)
        writeBytes(destdir + u"991225_0%1.JPG"_s.arg(i), "x");
    FolderNames names(disk);
    MainState ms;
    ms.destdir = destdir;
    ms.namehead = u"991225_"_s;
    ms.nametail = u".JPG"_s;
    toushino(ms, disk, 2, {}, {}, &names);
    QCOMPARE(ms.newname, u"991225_04.JPG"_s);
    // The search would go on at 04; once 02 has left, it starts again from the start value.
    QVERIFY(QFile::remove(destdir + u"991225_02.JPG"_s));
    names.removed(destdir, u"991225_02.JPG"_s);
    toushino(ms, disk, 2, {}, {}, &names);
    QCOMPARE(ms.newname, u"991225_02.JPG"_s);
}

QTEST_GUILESS_MAIN(tst_FolderNames)
#include "tst_foldernames.moc"
