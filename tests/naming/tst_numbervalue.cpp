/*
 * Checks how numberValue() turns the front of a text into a 16-bit number, with one row per rule
 * and a single comparison for them all. Blanks, sign, fraction and exponent are accepted, and what
 * cannot be read or does not fit gives 0. A caller therefore cannot tell a real 0 from a failure
 * by the result.
 */
#include "numbervalue.h"

#include <QTest>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

class tst_NumberValue : public QObject
{
    Q_OBJECT

private slots:
    void readsTheNumberAtTheFront_data();
    void readsTheNumberAtTheFront();
};

void tst_NumberValue::readsTheNumberAtTheFront_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("leading zeros are read") << u"0001"_s << 1;
    QTest::newRow("the empty text gives 0") << QString() << 0;
    QTest::newRow("a text without a number gives 0") << u"abc"_s << 0;
    QTest::newRow("leading blanks and tabs are skipped") << u" \t 12"_s << 12;
    QTest::newRow("the number ends at the first character that is no part of it")
        << u"12abc"_s << 12;
    QTest::newRow("a blank ends the number") << u"1 2"_s << 1;
    QTest::newRow("a plus sign") << u"+7"_s << 7;
    QTest::newRow("a minus sign") << u"-5"_s << -5;
    QTest::newRow("a sign without digits gives 0") << u"-x"_s << 0;
    QTest::newRow("a blank between sign and digits gives 0") << u"- 5"_s << 0;
    // Halves go to the even neighbour, so 2.5 and 1.5 both give 2. Rounding halves up would give 3
    // for the first.
    QTest::newRow("2.5 rounds to the even 2") << u"2.5"_s << 2;
    QTest::newRow("1.5 rounds to the even 2") << u"1.5"_s << 2;
    QTest::newRow("3.5 rounds to the even 4") << u"3.5"_s << 4;
    QTest::newRow("-2.5 rounds to the even -2") << u"-2.5"_s << -2;
    QTest::newRow("0.6 rounds up") << u"0.6"_s << 1;
    QTest::newRow("a fraction without leading digit") << u".5"_s << 0;
    QTest::newRow("a trailing decimal point") << u"5."_s << 5;
    QTest::newRow("a decimal point alone gives 0") << u"."_s << 0;
    QTest::newRow("an exponent") << u"1e2"_s << 100;
    QTest::newRow("an upper-case exponent with a fraction") << u"1.5E1"_s << 15;
    // The exponent is applied before rounding: 25e-1 is 2.5, which goes to the even 2.
    QTest::newRow("a negative exponent") << u"25e-1"_s << 2;
    QTest::newRow("an exponent sign without digits is no exponent") << u"7e+"_s << 7;
    QTest::newRow("an exponent without a mantissa gives 0") << u"e5"_s << 0;
    QTest::newRow("the largest 16-bit value") << u"32767"_s << 32767;
    QTest::newRow("the smallest 16-bit value") << u"-32768"_s << -32768;
    QTest::newRow("one above the 16-bit range gives 0") << u"32768"_s << 0;
    QTest::newRow("one below the 16-bit range gives 0") << u"-32769"_s << 0;
    // The range is judged after rounding. 32767.5 goes to the even 32768, one too many, while
    // 32767.4 goes down to 32767 and still fits.
    QTest::newRow("a value that rounds out of the 16-bit range gives 0") << u"32767.5"_s << 0;
    QTest::newRow("a value that rounds into the 16-bit range") << u"32767.4"_s << 32767;
    QTest::newRow("a huge exponent gives 0") << u"9e99"_s << 0;
    QTest::newRow("an exponent beyond any double gives 0") << u"1e999"_s << 0;
    QTest::newRow("a tiny value gives 0") << u"1e-999"_s << 0;
    QTest::newRow("a long run of zeros") << u"00000000000000000000042"_s << 42;
    // Reading stops at the x, so only the leading 0 counts.
    QTest::newRow("a hexadecimal prefix is no number") << u"0x10"_s << 0;
    QTest::newRow("full-width digits are no number") << u"１２"_s << 0;
}

void tst_NumberValue::readsTheNumberAtTheFront()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    // QCOMPARE needs both sides to have the same type, hence the cast to the column's int.
    QCOMPARE(int(numberValue(text)), value);
}

QTEST_GUILESS_MAIN(tst_NumberValue)
#include "tst_numbervalue.moc"
