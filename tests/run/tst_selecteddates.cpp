#include "readerfixtures.h"
#include "testfiles.h"

#include "filelist.h"
#include "filenaming.h"
#include "linuxfilesystem.h"
#include "selecteddates.h"

#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// The dates of a run's selected entries, read ahead on threads once the first naming has read
// one, each handed to the naming of its own entry, however the run asks for them.
class tst_SelectedDates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachEntryGetsItsOwnDate_data();
    void eachEntryGetsItsOwnDate();

private:
    QTemporaryDir m_dir;
    ListContent m_lfile;
};

namespace {

// More files than the threads hold read ahead at once, each of a date of its own.
constexpr int fileCount = 600;

QString nameOf(int i)
{
    return u"F%1.JPG"_s.arg(i, 4, 10, QChar(u'0'));
}

QString dateOf(int i)
{
    return u"2024:01:01 %1:%2:%3 "_s.arg(i / 3600, 2, 10, QChar(u'0'))
        .arg(i / 60 % 60, 2, 10, QChar(u'0'))
        .arg(i % 60, 2, 10, QChar(u'0'));
}

// Every seventh entry is not selected when the run starts.
bool selectedAtStart(int i)
{
    return i % 7 != 3;
}

} // namespace

void tst_SelectedDates::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (int i = 0; i < fileCount; ++i) {
        writeBytes(
            m_dir.filePath(nameOf(i)),
            jpegFile({exifSegment(cameraTiff(Order::Intel, dateOf(i).trimmed().toLatin1()))}));
        m_lfile.entries << nameOf(i);
        m_lfile.selected << selectedAtStart(i);
        m_lfile.keys << nameOf(i);
    }
}

void tst_SelectedDates::eachEntryGetsItsOwnDate_data()
{
    // The entries asked for after the first, in the order asked; -1 for a name of no entry.
    QTest::addColumn<QList<int>>("asked");

    QList<int> inOrder;
    for (int i = 1; i < fileCount; ++i) {
        if (selectedAtStart(i))
            inOrder << i;
    }
    QTest::newRow("every selected entry in list order") << inOrder;
    QTest::newRow("entries unselected since are passed over") << QList<int>{2, 40, 41, 300, 599};
    QTest::newRow("an entry named again after later ones gets no date")
        << QList<int>{1, 2, 4, 5, 2, 6, 1, 8};
    QTest::newRow("an entry selected since the start gets no date, the next its own")
        << QList<int>{1, 3, 4, 10, 17, 18};
    QTest::newRow("a name that is no entry gets no date, the next entry its own")
        << QList<int>{1, -1, 2, -1, 500};
}

void tst_SelectedDates::eachEntryGetsItsOwnDate()
{
    QFETCH(QList<int>, asked);
    if (std::thread::hardware_concurrency() < 2)
        QSKIP("one core: the dates are read by the naming, none ahead");

    LinuxFileSystem fs;
    const QString folder = m_dir.path();
    SelectedDates dates(fs, folder, m_lfile);
    // The first naming reads its date itself, and the reading ahead starts behind it.
    DateMemo first = dates.memo(nameOf(0));
    QVERIFY(!first.dispatch);
    first.dispatch = readFileDate(fs, m_dir.filePath(nameOf(0)));
    dates.named(first);

    int furthest = 0;
    for (const int i : asked) {
        const QString entry = i < 0 ? u"NONE.JPG"_s : nameOf(i);
        const DateMemo memo = dates.memo(entry);
        // An entry not selected at the start, or one behind the furthest handed out already,
        // is read by its naming.
        const bool ahead = i > furthest && selectedAtStart(i);
        QCOMPARE(memo.dispatch.has_value(), ahead);
        if (!ahead)
            continue;
        furthest = i;
        QCOMPARE(memo.path, m_dir.filePath(entry));
        QCOMPARE(memo.dispatch->stamp, dateOf(i));
        QVERIFY(memo.dispatch->dated());
    }
}

QTEST_GUILESS_MAIN(tst_SelectedDates)
#include "tst_selecteddates.moc"
