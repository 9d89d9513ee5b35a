/*
 * Checks the folder list widget against real temporary folders: the rows it shows for a path, when
 * it reports a change, and how it answers a missing folder or an activated row. Each test makes
 * its own list and shares only the file system object with the others.
 */
#include "folderlist.h"

#include "testfiles.h"

#include "linuxfilesystem.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

LinuxFileSystem disk;

} // namespace

class tst_FolderList : public QObject
{
    Q_OBJECT

private slots:
    void showsAncestorsThenSubfolders();
    void signalsOnlyRealChanges();
    void refusesMissingFolders();
    void activatingAnEntryEntersIt();
    void rootIsShownAsSlash();
};

void tst_FolderList::showsAncestorsThenSubfolders()
{
    QTemporaryDir dir;
    makeFolders(dir.filePath(u"b/inner"_s));
    makeFolders(dir.filePath(u"A"_s));
    FolderList list(disk);
    QVERIFY(list.setPath(dir.path()));
    // Each slash stands for one folder below the root, so the count is also the row of the current
    // folder: /tmp/x has two, and rows 0, 1 and 2 stand for /, /tmp and /tmp/x.
    const int depth = dir.path().count(u'/');
    QCOMPARE(list.count(), depth + 1 + 2);
    QCOMPARE(list.item(0)->text(), u"/"_s);
    // The current folder is selected; its subfolders follow in name order, letter case ignored.
    QCOMPARE(list.currentRow(), depth);
    QCOMPARE(list.item(depth + 1)->text().trimmed(), u"A"_s);
    QCOMPARE(list.item(depth + 2)->text().trimmed(), u"b"_s);
}

void tst_FolderList::signalsOnlyRealChanges()
{
    QTemporaryDir dir;
    FolderList list(disk);
    QSignalSpy spy(&list, &FolderList::pathChanged);
    QVERIFY(list.setPath(dir.path()));
    // The trailing slash names the same folder, so the call succeeds without a second signal.
    QVERIFY(list.setPath(dir.path() + u'/'));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(), dir.path());
}

void tst_FolderList::refusesMissingFolders()
{
    QTemporaryDir dir;
    FolderList list(disk);
    QVERIFY(list.setPath(dir.path()));
    // Made after the first setPath, so that it counts the refused call alone.
    QSignalSpy spy(&list, &FolderList::pathChanged);
    QVERIFY(!list.setPath(dir.filePath(u"gone"_s)));
    QCOMPARE(list.path(), dir.path());
    QCOMPARE(spy.count(), 0);
}

void tst_FolderList::activatingAnEntryEntersIt()
{
    QTemporaryDir dir;
    makeFolders(dir.filePath(u"sub"_s));
    FolderList list(disk);
    QVERIFY(list.setPath(dir.path()));
    QListWidgetItem *sub = list.item(list.count() - 1);
    emit list.itemActivated(sub);
    QCOMPARE(list.path(), dir.filePath(u"sub"_s));
    emit list.itemActivated(list.item(0));
    QCOMPARE(list.path(), u"/"_s);
}

void tst_FolderList::rootIsShownAsSlash()
{
    FolderList list(disk);
    // An empty path is accepted and means the root.
    QVERIFY(list.setPath(QString()));
    QCOMPARE(list.path(), u"/"_s);
    QCOMPARE(list.currentRow(), 0);
}

QTEST_MAIN(tst_FolderList)
#include "tst_folderlist.moc"
