/*
 * Checks that TextCodec writes text as file bytes and reads the same text back. Text that fits
 * CP932 goes out in that encoding; other text goes out as UTF-8 behind a byte order mark, and the
 * mark lets decodeFile tell the two apart. The table-driven tests pass each row through fitsCp932,
 * encodeFile and decodeFile, so a row holds in both directions. The last test works without a
 * converter and expects failures rather than wrong text.
 */
#include "textcodec.h"

#include "missingconverter.h"

#include <QTest>

using namespace pilo;
using namespace pilo::test;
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
    void withoutConverterNothingIsConverted();
};

void tst_TextCodec::encodesCp932_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII stays as it is")
        << u"J*.JPG;*.pmp\r\n"_s << QByteArray("J*.JPG;*.pmp\r\n");
    QTest::newRow("a backslash is byte 5C") << u"c:\\data"_s << QByteArray("c:\\data");
    // The second byte, 4E, is also the ASCII code of N, so bytes cannot be judged one at a time.
    QTest::newRow("kanji take two bytes") << u"年"_s << QByteArray("\x94\x4e");
    QTest::newRow("full-width at sign and digit") << u"＠２"_s << QByteArray("\x81\x97\x82\x51");
    QTest::newRow("ideographic space") << u"\u3000"_s << QByteArray("\x81\x40");
    // Five characters give five bytes, as the voicing mark is a character of its own.
    QTest::newRow("half-width katakana take one byte")
        << u"ﾌｫﾙﾀﾞ"_s << QByteArray("\xcc\xab\xd9\xc0\xde");
    QTest::newRow("NEC special characters of Windows") << u"①"_s << QByteArray("\x87\x40");
    // This is U+FF5E. Its look-alike U+301C is in the fallback table, since 81 60 can read back as
    // only one of them.
    QTest::newRow("the full-width tilde is 81 60") << u"～"_s << QByteArray("\x81\x60");
    QTest::newRow("the full-width yen sign is 81 8F") << u"￥"_s << QByteArray("\x81\x8f");
    QTest::newRow("the full-width minus is 81 7C") << u"－"_s << QByteArray("\x81\x7c");
    QTest::newRow("the parallel sign is 81 61") << u"∥"_s << QByteArray("\x81\x61");
    QTest::newRow("the full-width cent and pound are 81 91 and 81 92")
        << u"￠￡"_s << QByteArray("\x81\x91\x81\x92");
    QTest::newRow("the full-width macron is 81 50") << u"￣"_s << QByteArray("\x81\x50");
}

void tst_TextCodec::encodesCp932()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QVERIFY(TextCodec::fitsCp932(text));
    QCOMPARE(TextCodec::encodeFile(text).value(), bytes);
    QCOMPARE(TextCodec::decodeFile(bytes).value(), text);
}

void tst_TextCodec::fallsBackToUtf8WithBom_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("an emoji") << u"F@Y2_\U0001F4F7\r\n"_s;
    QTest::newRow("a Korean syllable") << u"D/home/한\r\n"_s;
    QTest::newRow("an accented letter CP932 lacks") << u"Fé@N2\r\n"_s;
    // CP932 converters take these and write codes that read back as other characters.
    QTest::newRow("the wave dash a Japanese input method types") << u"D/home/写真〜2020\r\n"_s;
    QTest::newRow("the yen sign, which would come back as a backslash") << u"F¥@N2\r\n"_s;
    QTest::newRow("the minus sign") << u"F@Y2−@M2\r\n"_s;
    QTest::newRow("the double vertical line") << u"F@Y2‖@M2\r\n"_s;
    QTest::newRow("the cent sign") << u"F¢\r\n"_s;
    QTest::newRow("the pound sign") << u"F£\r\n"_s;
    QTest::newRow("the overline, which would come back as a tilde") << u"F‾\r\n"_s;
}

void tst_TextCodec::fallsBackToUtf8WithBom()
{
    QFETCH(QString, text);
    QVERIFY(!TextCodec::fitsCp932(text));
    const QByteArray bytes = TextCodec::encodeFile(text).value();
    // The mark takes three bytes, which the next comparison skips.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes.mid(3), text.toUtf8());
    QCOMPARE(TextCodec::decodeFile(bytes).value(), text);
}

void tst_TextCodec::decodesInvalidBytesAsReplacement()
{
    // 0x81 0x20 is no CP932 pair; a lead byte at the end is cut off.
    QCOMPARE(TextCodec::decodeFile(QByteArray("A\x81 B\x82")).value(), u"A\uFFFD B\uFFFD"_s);
    // No bytes give an empty text, not a failure.
    QCOMPARE(TextCodec::decodeFile(QByteArray()).value(), QString());
}

void tst_TextCodec::withoutConverterNothingIsConverted()
{
    // Shows that the converter is there at first, so the refusals below come from MissingConverter
    // alone.
    QVERIFY(TextCodec::cp932Available());
    const MissingConverter missing;
    QVERIFY(!TextCodec::cp932Available());
    // Even plain ASCII does not fit without the converter; it has no path of its own.
    QVERIFY(!TextCodec::fitsCp932(u"J*.JPG"_s));

    const Result<QByteArray> encoded = TextCodec::encodeFile(u"J*.JPG"_s);
    QVERIFY(!encoded);
    QCOMPARE(encoded.failure().kind, FailureKind::Unsupported);
    // A CP932 file is refused, never read as an empty text; UTF-8 needs no converter.
    const Result<QString> decoded = TextCodec::decodeFile(QByteArray("J*.JPG\r\n"));
    QVERIFY(!decoded);
    QCOMPARE(decoded.failure().kind, FailureKind::Unsupported);
    // After the mark, 4A is J and E5 B9 B4 is the kanji.
    QCOMPARE(TextCodec::decodeFile(QByteArray("\xEF\xBB\xBFJ\xE5\xB9\xB4")).value(), u"J年"_s);
}

QTEST_GUILESS_MAIN(tst_TextCodec)
#include "tst_textcodec.moc"
