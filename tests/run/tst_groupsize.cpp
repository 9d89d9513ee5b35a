#include "runoptions.h"

#include <QTest>

using namespace pilo;

// How many copies a group holds: as many as may be open without a name at once, within bounds.
class tst_GroupSize : public QObject
{
    Q_OBJECT

private slots:
    void theGroupFollowsTheOpenFileLimit_data();
    void theGroupFollowsTheOpenFileLimit();
};

void tst_GroupSize::theGroupFollowsTheOpenFileLimit_data()
{
    QTest::addColumn<qint64>("unnamedAllowed");
    QTest::addColumn<int>("files");

    QTest::newRow("a volume without unnamed files keeps groups of 1000") << qint64(0) << 1000;
    QTest::newRow("a low limit keeps groups of 1000") << qint64(384) << 1000;
    QTest::newRow("a limit above 1000 gives groups of that many") << qint64(1200) << 1200;
    QTest::newRow("a higher limit gives larger groups") << qint64(3000) << 3000;
    QTest::newRow("no group holds more than 4096 files") << qint64(9872) << 4096;
    QTest::newRow("however many files the process may open") << (qint64(1) << 30) << 4096;
}

void tst_GroupSize::theGroupFollowsTheOpenFileLimit()
{
    QFETCH(qint64, unnamedAllowed);
    QFETCH(int, files);

    const FlushGroup group = FlushGroup::sizedFor(unnamedAllowed);
    QCOMPARE(group.files, files);
    // The bytes still bound how long a group's flush takes.
    QCOMPARE(group.bytes, FlushGroup().bytes);
}

QTEST_GUILESS_MAIN(tst_GroupSize)
#include "tst_groupsize.moc"
