#include "filepatternlist.h"

#include <QTest>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

class tst_FilePatternList : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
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
}

void tst_FilePatternList::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, match);
    QCOMPARE(FilePatternList::matches(pattern, name), match);
}

QTEST_GUILESS_MAIN(tst_FilePatternList)
#include "tst_filepatternlist.moc"
