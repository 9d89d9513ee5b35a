/*
 * Checks the last step of a new name, in which WrittenForm may turn a PMP ending into jpg and then
 * change the letter case. Each row builds a form from the two options and compares apply and
 * switchesPmp for the same name.
 */
#include "writtenform.h"

#include <QTest>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

// The form in which the run writes a new name: the PMP switch, then the case option.
class tst_WrittenForm : public QObject
{
    Q_OBJECT

private slots:
    void writesTheNameAsTheRunDoes_data();
    void writesTheNameAsTheRunDoes();
};

void tst_WrittenForm::writesTheNameAsTheRunDoes_data()
{
    QTest::addColumn<bool>("pmpCut");
    QTest::addColumn<LetterCase>("letterCase");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("switches");

    QTest::newRow("no option leaves the name alone")
        << false << LetterCase::Unchanged << u"991225_01.PMP"_s << u"991225_01.PMP"_s << false;
    QTest::newRow("the cut switches a PMP ending in any case to jpg")
        << true << LetterCase::Unchanged << u"991225_01.PmP"_s << u"991225_01.jpg"_s << true;
    // The order shows here: the switch writes jpg, and the case option then makes it JPG. The
    // other way round the ending would stay in lower case.
    QTest::newRow("upper case after the switch gives JPG")
        << true << LetterCase::Upper << u"991225_01.pmp"_s << u"991225_01.JPG"_s << true;
    // The full-width Ａ becomes ａ, so the conversion is not limited to ASCII letters.
    QTest::newRow("lower case converts the whole name")
        << false << LetterCase::Lower << u"DSC_Ａ01.JPG"_s << u"dsc_ａ01.jpg"_s << false;
    QTest::newRow("the switch looks at the last three characters only, not at a dot")
        << true << LetterCase::Unchanged << u"photopmp"_s << u"photojpg"_s << true;
    QTest::newRow("a JPEG name is not switched")
        << true << LetterCase::Unchanged << u"991225_01.JPG"_s << u"991225_01.JPG"_s << false;
}

void tst_WrittenForm::writesTheNameAsTheRunDoes()
{
    QFETCH(bool, pmpCut);
    QFETCH(LetterCase, letterCase);
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(bool, switches);

    const WrittenForm form{pmpCut, letterCase};
    QCOMPARE(form.apply(name), written);
    // switchesPmp must agree with apply: true exactly in the rows where the ending is replaced.
    QCOMPARE(form.switchesPmp(name), switches);
}

QTEST_GUILESS_MAIN(tst_WrittenForm)
#include "tst_writtenform.moc"
