#include "textcodec.h"

#include <QTest>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

class tst_TextCodec : public QObject
{
    Q_OBJECT

private slots:
    void encodesCp932_data();
    void encodesCp932();
    void fallsBackToUtf8WithBom_data();
    void fallsBackToUtf8WithBom();
    void decodesInvalidBytesAsReplacement();
};

void tst_TextCodec::encodesCp932_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII stays as it is")
        << u"J*.JPG;*.pmp\r\n"_s << QByteArray("J*.JPG;*.pmp\r\n");
    QTest::newRow("a backslash is byte 5C") << u"c:\\data"_s << QByteArray("c:\\data");
    QTest::newRow("kanji take two bytes") << u"年"_s << QByteArray("\x94\x4e");
    QTest::newRow("full-width at sign and digit") << u"＠２"_s << QByteArray("\x81\x97\x82\x51");
    QTest::newRow("ideographic space") << u"\u3000"_s << QByteArray("\x81\x40");
    QTest::newRow("half-width katakana take one byte")
        << u"ﾌｫﾙﾀﾞ"_s << QByteArray("\xcc\xab\xd9\xc0\xde");
    QTest::newRow("NEC special characters of Windows") << u"①"_s << QByteArray("\x87\x40");
}

void tst_TextCodec::encodesCp932()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QVERIFY(TextCodec::fitsCp932(text));
    QCOMPARE(TextCodec::encodeFile(text), bytes);
    QCOMPARE(TextCodec::decodeFile(bytes), text);
}

void tst_TextCodec::fallsBackToUtf8WithBom_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("an emoji") << u"F@Y2_\U0001F4F7\r\n"_s;
    QTest::newRow("a Korean syllable") << u"D/home/한\r\n"_s;
    QTest::newRow("an accented letter CP932 lacks") << u"Fé@N2\r\n"_s;
}

void tst_TextCodec::fallsBackToUtf8WithBom()
{
    QFETCH(QString, text);
    QVERIFY(!TextCodec::fitsCp932(text));
    const QByteArray bytes = TextCodec::encodeFile(text);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes.mid(3), text.toUtf8());
    QCOMPARE(TextCodec::decodeFile(bytes), text);
}

void tst_TextCodec::decodesInvalidBytesAsReplacement()
{
    // 0x81 0x20 is no CP932 pair; a lead byte at the end is cut off.
    QCOMPARE(TextCodec::decodeFile(QByteArray("A\x81 B\x82")), u"A\uFFFD B\uFFFD"_s);
    QCOMPARE(TextCodec::decodeFile(QByteArray()), QString());
}

QTEST_GUILESS_MAIN(tst_TextCodec)
#include "tst_textcodec.moc"
