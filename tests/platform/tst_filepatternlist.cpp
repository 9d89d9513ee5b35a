/*
 * Checks how a list of file name wildcards is matched against one name. Qt Test fills a table from
 * matches_data and then runs matches once for each row, so a new case needs only a new row. The
 * rows cover letter case, separators and blanks, stars and question marks inside the name itself,
 * and patterns long enough to stall a matcher that tries every split of the name.
 */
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
    // Read literally this pattern asks for a dot, which README lacks, so it has to be taken as any
    // name.
    QTest::newRow("star dot star takes names without a dot") << u"*.*"_s << u"README"_s << true;
    QTest::newRow("blanks around a pattern are dropped") << u"*.gif; *.jpg"_s << u"x.jpg"_s << true;
    QTest::newRow("an empty pattern matches nothing") << QString() << u"x.jpg"_s << false;
    // These capitals lie outside ASCII, so folding A to Z alone would fail here.
    QTest::newRow("full-width letters fold too") << u"*.ＪＰＧ"_s << u"a.ｊｐｇ"_s << true;
    QTest::newRow("a star matches a name that holds a star of its own")
        << u"*"_s << u"*.README"_s << true;
    QTest::newRow("a star spans a star and more of the name") << u"a*c"_s << u"a*bc"_s << true;
    QTest::newRow("a question mark matches a star in the name") << u"?x"_s << u"*x"_s << true;
    // Split at the semicolons this gives four parts, three empty and one a blank, and none is left
    // to match.
    QTest::newRow("patterns of nothing but separators match nothing")
        << u";; ;"_s << u"x.jpg"_s << false;
    // At least 9745 of the stars have to stand for nothing, as the name has only 255 characters.
    QTest::newRow("ten thousand stars match the longest name")
        << QString(10000, u'*') << QString(255, u'a') << true;
    QTest::newRow("a long pattern that fails only at its last character")
        << QString(u"*a"_s).repeated(5000) + u'b' << QString(255, u'a') << false;
    QTest::newRow("a pattern of a hundred thousand characters")
        << QString(u"?"_s).repeated(100000) << u"x.jpg"_s << false;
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

QTEST_GUILESS_MAIN(tst_FilePatternList)
#include "tst_filepatternlist.moc"
