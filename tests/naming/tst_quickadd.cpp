/*
 * Walks the quick-add panel through opening, adding and cancelling, and checks the click handlers
 * of the two format boxes. fotuika() has to run first: it fills the panel and notes in the
 * MainState which box the panel serves, and ctft1Click() or ctft2Click() then changes that box and
 * closes the panel. All of them work on the same four members, which init() rebuilds.
 */
#include "quickadd.h"

#include <QTest>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

// Makes the enum usable as a column type for addColumn() and QFETCH(). The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(pilo::FormatBoxKind)

// The quick-add panel and the click handlers of the two format boxes.
class tst_QuickAdd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void opensWithTheFormatChosenLast_data();
    void opensWithTheFormatChosenLast();
    void addAppendsTheTextAndSelectsIt_data();
    void addAppendsTheTextAndSelectsIt();
    void cancelSelectsTheEntryChosenLastAgain_data();
    void cancelSelectsTheEntryChosenLastAgain();
    void clicksPreviewOnlyWhenFilesAreListed_data();
    void clicksPreviewOnlyWhenFilesAreListed();

private:
    MainState m_ms;
    FormatBox m_combocf;
    FormatBox m_list1;
    QuickAddPanel m_panel;
};

// Qt Test calls this before every data row, so changes made by one row never reach the next. The
// remembered indexes 1 and 2 differ on purpose from the boxes' selections 2 and 0; a mix-up of the
// two would show in the panel's text.
void tst_QuickAdd::init()
{
    m_ms = {};
    m_ms.lastdiridx = 1;
    m_ms.lastfmtidx = 2;
    m_combocf = {{u"このフォルダ"_s, u"@y4@m2"_s, u"/photos/@y4"_s}, 2};
    m_list1 = {{u"@Y2@M2@D2_@N2"_s, u"DSC@M2@D2_@N2"_s, u"＠T＠年２＠月２＠日２_＠通２"_s}, 0};
    m_panel = {};
}

void tst_QuickAdd::opensWithTheFormatChosenLast_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("ttf");
    QTest::addColumn<int>("addtarget");

    QTest::newRow("mode 1 serves the folder formats")
        << 1 << u"フォルダ名フォーマット追加"_s << u"@y4@m2"_s << 1;
    QTest::newRow("mode 2 serves the file-name formats")
        << 2 << u"ファイル名フォーマット追加"_s << u"＠T＠年２＠月２＠日２_＠通２"_s << 2;
    QTest::newRow("any other mode acts as 2")
        << 0 << u"ファイル名フォーマット追加"_s << u"＠T＠年２＠月２＠日２_＠通２"_s << 2;
}

void tst_QuickAdd::opensWithTheFormatChosenLast()
{
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QString, ttf);
    QFETCH(int, addtarget);

    // The box's selection (not the last chosen entry) and its typed text play no part.
    fotuika(m_ms, qint16(mode), m_combocf, m_list1, m_panel);
    QVERIFY(m_panel.open);
    QCOMPARE(m_panel.caption, caption);
    QCOMPARE(m_panel.ttf, ttf);
    QCOMPARE(int(m_ms.addtarget), addtarget);
}

void tst_QuickAdd::addAppendsTheTextAndSelectsIt_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<FormatBoxKind>("kind");

    QTest::newRow("an edited folder format is added to Combocf")
        << 1 << u"@y4-@m2"_s << FormatBoxKind::Combocf;
    QTest::newRow("an unchanged file-name format is added a second time")
        << 2 << u"＠T＠年２＠月２＠日２_＠通２"_s << FormatBoxKind::List1;
    QTest::newRow("an empty text is added as it is") << 2 << QString() << FormatBoxKind::List1;
}

void tst_QuickAdd::addAppendsTheTextAndSelectsIt()
{
    QFETCH(int, mode);
    QFETCH(QString, edited);
    QFETCH(FormatBoxKind, kind);

    fotuika(m_ms, qint16(mode), m_combocf, m_list1, m_panel);
    m_panel.ttf = edited;
    // Has to be a copy taken before the click. A reference would follow any change to the other
    // box, and the comparison below could not fail.
    const FormatBox before = kind == FormatBoxKind::Combocf ? m_list1 : m_combocf;
    QCOMPARE(ctft1Click(m_ms, m_panel, m_combocf, m_list1), kind);

    const FormatBox &box = kind == FormatBoxKind::Combocf ? m_combocf : m_list1;
    const FormatBox &other = kind == FormatBoxKind::Combocf ? m_list1 : m_combocf;
    // init() gives each box three entries, so the added one is the fourth and has index 3.
    QCOMPARE(box.entries.size(), 4);
    QCOMPARE(box.entries.last(), edited);
    QCOMPARE(box.current, 3);
    QCOMPARE(other.entries, before.entries);
    QCOMPARE(other.current, before.current);
    QVERIFY(!m_panel.open);
}

void tst_QuickAdd::cancelSelectsTheEntryChosenLastAgain_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("current");

    QTest::newRow("the folder-format box goes back to its last entry") << 1 << 1 << 1;
    QTest::newRow("the file-name box goes back to its last entry") << 2 << 2 << 2;
    // The entries have the indexes 0 to 2. A remembered 7 fits none of them, so the box ends with
    // -1, no selection.
    QTest::newRow("a remembered index beyond the entries selects nothing") << 2 << 7 << -1;
}

void tst_QuickAdd::cancelSelectsTheEntryChosenLastAgain()
{
    QFETCH(int, mode);
    QFETCH(int, remembered);
    QFETCH(int, current);

    (mode == 1 ? m_ms.lastdiridx : m_ms.lastfmtidx) = qint16(remembered);
    fotuika(m_ms, qint16(mode), m_combocf, m_list1, m_panel);
    // This text must not reach the box, which is why three entries are still expected after the
    // cancel.
    m_panel.ttf = u"typed and dropped"_s;
    const FormatBoxKind kind = ctft2Click(m_ms, m_panel, m_combocf, m_list1);

    QCOMPARE(kind, mode == 1 ? FormatBoxKind::Combocf : FormatBoxKind::List1);
    const FormatBox &box = mode == 1 ? m_combocf : m_list1;
    QCOMPARE(box.current, current);
    QCOMPARE(box.entries.size(), 3);
    QVERIFY(!m_panel.open);
}

void tst_QuickAdd::clicksPreviewOnlyWhenFilesAreListed_data()
{
    QTest::addColumn<int>("files");
    QTest::newRow("with files listed the preview runs") << 3;
    QTest::newRow("with none it does not") << 0;
}

void tst_QuickAdd::clicksPreviewOnlyWhenFilesAreListed()
{
    QFETCH(int, files);

    int previews = 0;
    qint16 rememberedDuringPreview = -1;
    // Notes the index only on the first call, which comes from combocfClick(). It should still see
    // the 1 set by init(), although lastdiridx is 2 once the handler has returned. The start value
    // -1 can be neither.
    const auto preview = [&] {
        if (previews++ == 0)
            rememberedDuringPreview = m_ms.lastdiridx;
    };
    combocfClick(m_ms, 2, files, preview);
    QCOMPARE(int(m_ms.lastdiridx), 2);
    list1Click(m_ms, 1, files, preview);
    QCOMPARE(int(m_ms.lastfmtidx), 1);
    // Each of the two handlers runs the preview once when files are listed. The clicked index is
    // remembered in either case, as the checks above hold for 0 files too.
    QCOMPARE(previews, files > 0 ? 2 : 0);
    if (files > 0)
        QCOMPARE(int(rememberedDuringPreview), 1); // the preview runs before the index is kept
}

QTEST_GUILESS_MAIN(tst_QuickAdd)
#include "tst_quickadd.moc"
