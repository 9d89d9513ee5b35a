/*
 * Checks the path and twips functions of platformterms.h against tables of inputs and expected
 * results. Each method ending in `_data` fills a table, and Qt Test then runs the method of the
 * same name without that ending once per row, where QFETCH reads the columns back. The paths are
 * plain text, and nothing here creates a file or folder.
 */
#include "platformterms.h"

#include <QTest>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

// Qt Test pairs a test with its table by name alone, so a slot and its `_data` slot must be
// renamed together. QFETCH likewise looks a column up by the variable's name, and the type must
// match the one given to addColumn.
class tst_PlatformTerms : public QObject
{
    Q_OBJECT

private slots:
    void joinsFolderAndName_data();
    void joinsFolderAndName();
    void cleansPaths_data();
    void cleansPaths();
    void splitsPaths_data();
    void splitsPaths();
    void convertsTwips_data();
    void convertsTwips();
};

void tst_PlatformTerms::joinsFolderAndName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("withSeparator");
    QTest::addColumn<QString>("withoutSeparator");
    // The root is the one folder whose two forms are equal: taking its separator away would leave
    // an empty text.
    QTest::newRow("the root is held as a separator") << u"/"_s << u"/a.jpg"_s << u"/"_s << u"/"_s;
    QTest::newRow("an empty text stands for the root")
        << QString() << u"/a.jpg"_s << u"/"_s << u"/"_s;
    QTest::newRow("a folder") << u"/home/u"_s << u"/home/u/a.jpg"_s << u"/home/u/"_s
                              << u"/home/u"_s;
    // Expects the same three results as the row above, so callers may pass a folder in either
    // form.
    QTest::newRow("a trailing separator is not doubled")
        << u"/home/u/"_s << u"/home/u/a.jpg"_s << u"/home/u/"_s << u"/home/u"_s;
}

void tst_PlatformTerms::joinsFolderAndName()
{
    QFETCH(QString, folder);
    QFETCH(QString, joined);
    QFETCH(QString, withSeparator);
    QFETCH(QString, withoutSeparator);
    QCOMPARE(joinPath(folder, u"a.jpg"_s), joined);
    QCOMPARE(folderWithSeparator(folder), withSeparator);
    QCOMPARE(folderWithoutSeparator(folder), withoutSeparator);
}

void tst_PlatformTerms::cleansPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("clean");
    QTest::addColumn<QString>("fromHome");
    QTest::newRow("a plain path stays")
        << u"/home/u/a.jpg"_s << u"/home/u/a.jpg"_s << u"/home/u/a.jpg"_s;
    // The empty part between the doubled separators and the "." drop out, ".." takes "c" with it,
    // and "/a/b" is left.
    QTest::newRow("doubled separators, dots and a trailing separator go")
        << u"/a//b/./c/../"_s << u"/a/b"_s << u"/a/b"_s;
    QTest::newRow("climbing above the root stays at the root") << u"/.."_s << u"/"_s << u"/"_s;
    QTest::newRow("the root stays") << u"/"_s << u"/"_s << u"/"_s;
    // The one input where the two functions differ most: cleanPath gives "/", while absolutePath
    // gives back the folder it starts from.
    QTest::newRow("an empty path is the root, or the current folder")
        << QString() << u"/"_s << u"/home/u"_s;
    // Only a part that is exactly "." or ".." is special, so "..b", "..." and "d.." must survive.
    QTest::newRow("names that begin or end with dots are names")
        << u"/.a/..b/c./.../d.."_s << u"/.a/..b/c./.../d.."_s << u"/.a/..b/c./.../d.."_s;
    QTest::newRow("a dot or two dots at the end are parts") << u"/a/b/.."_s << u"/a"_s << u"/a"_s;
    QTest::newRow("a trailing dot goes") << u"/a/b/."_s << u"/a/b"_s << u"/a/b"_s;
    // "photos" and ".." cancel out, which leaves "a.jpg" below "/" for cleanPath and below
    // "/home/u" for absolutePath.
    QTest::newRow("a relative path starts from the current folder")
        << u"photos/../a.jpg"_s << u"/a.jpg"_s << u"/home/u/a.jpg"_s;
}

void tst_PlatformTerms::cleansPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, clean);
    QFETCH(QString, fromHome);
    QCOMPARE(cleanPath(path), clean);
    QCOMPARE(absolutePath(u"/home/u"_s, path), fromHome);
}

void tst_PlatformTerms::splitsPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("asDestdir");
    QTest::newRow("a file in a folder")
        << u"/DCIM/a.jpg"_s << u"/DCIM"_s << u"a.jpg"_s << u"/DCIM/a.jpg"_s;
    // The only separator is the first character, so cutting in front of it would give an empty
    // folder; "/" is expected instead.
    QTest::newRow("a file in the root lies in the root")
        << u"/a.jpg"_s << u"/"_s << u"a.jpg"_s << u"/a.jpg"_s;
    QTest::newRow("a destdir loses its one trailing separator")
        << u"/DCIM/out/"_s << u"/DCIM/out"_s << QString() << u"/DCIM/out"_s;
    QTest::newRow("a destdir that is the root stays the root")
        << u"/"_s << u"/"_s << QString() << u"/"_s;
    // folderPath does not clean: of "/a//" it drops one separator and keeps the other.
    QTest::newRow("only one trailing separator goes")
        << u"/a//"_s << u"/a/"_s << QString() << u"/a/"_s;
}

void tst_PlatformTerms::splitsPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, asDestdir);
    QCOMPARE(folderOf(path), folder);
    QCOMPARE(nameOf(path), name);
    QCOMPARE(folderPath(path), asDestdir);
}

void tst_PlatformTerms::convertsTwips_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<int>("pixels");
    // A twip is 1/1440 inch: 7680 / 1440 * 96 = 512.
    QTest::newRow("the main window's width at 96 dpi") << 7680 << 96.0 << 512;
    QTest::newRow("at 144 dpi one and a half times") << 7680 << 144.0 << 768;
    QTest::newRow("a half pixel rounds up") << 105 << 96.0 << 7;
}

void tst_PlatformTerms::convertsTwips()
{
    QFETCH(int, twips);
    QFETCH(qreal, dpi);
    QFETCH(int, pixels);
    QCOMPARE(twipsToPixels(twips, dpi), pixels);
}

// A QCoreApplication is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_PlatformTerms)
#include "tst_platformterms.moc"
