#include "platformterms.h"

#include <QTest>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

class tst_PlatformTerms : public QObject
{
    Q_OBJECT

private slots:
    void joinsFolderAndName_data();
    void joinsFolderAndName();
    void convertsTwips_data();
    void convertsTwips();
};

void tst_PlatformTerms::joinsFolderAndName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("withSeparator");
    QTest::newRow("the root is held as the empty text") << QString() << u"/a.jpg"_s << u"/"_s;
    QTest::newRow("a folder") << u"/home/u"_s << u"/home/u/a.jpg"_s << u"/home/u/"_s;
    QTest::newRow("a trailing separator is not doubled")
        << u"/home/u/"_s << u"/home/u/a.jpg"_s << u"/home/u/"_s;
}

void tst_PlatformTerms::joinsFolderAndName()
{
    QFETCH(QString, folder);
    QFETCH(QString, joined);
    QFETCH(QString, withSeparator);
    QCOMPARE(joinPath(folder, u"a.jpg"_s), joined);
    QCOMPARE(folderWithSeparator(folder), withSeparator);
    QVERIFY(!folderWithoutSeparator(folder).endsWith(u'/'));
}

void tst_PlatformTerms::convertsTwips_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<int>("pixels");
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

QTEST_GUILESS_MAIN(tst_PlatformTerms)
#include "tst_platformterms.moc"
