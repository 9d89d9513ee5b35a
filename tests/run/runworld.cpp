/*
 * Lays out a folder of pictures on the real disk and drives whole conversion runs over it.
 * PictureFolder makes the folder and reads back what lies in it; RunWorld adds the window's state
 * and hands list, options and disk layer to henjikou(). listed() comes before run(), since it
 * selects the entries and sets the destination, while the callbacks and the dialogs gather what
 * the run showed.
 */
#include "runworld.h"

#include "startup.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

#include <algorithm>

namespace pilo::test {

using namespace Qt::Literals::StringLiterals;

// `dir` is declared before `m_folder`, so its path exists when `m_folder` is built from it.
PictureFolder::PictureFolder(const QString &name)
    : m_folder(dir.path() + u'/' + name)
{
    QVERIFY(QDir(dir.path()).mkpath(name));
}

void PictureFolder::add(const QString &name, const QByteArray &bytes) const
{
    writeBytes(at(name), bytes);
}

QStringList PictureFolder::files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList PictureFolder::tree(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // QDirIterator gives the files in no fixed order, so they are sorted to be comparable with a
    // list.
    std::sort(found.begin(), found.end());
    return found;
}

MainState windowStartState()
{
    return Startup::activatedState({{u"H"_s, u"1"_s}});
}

// `posix` and `split` are declared before `fs`, so the layer it is given is built by then; the
// casts give both branches of the choice one type.
RunWorld::RunWorld(Volumes volumes, LinuxFileSystem::RenameCalls calls)
    : PictureFolder(u"DCIM"_s)
    , posix(calls)
    , fs(volumes == Volumes::FolderEach ? static_cast<FileSystem &>(split)
                                        : static_cast<FileSystem &>(posix))
{
    options.naming.format = u"@Y2@M2@D2_@N2"_s;
    options.feedback.showText1 = [this](const QString &text) {
        text1.append(text);
    };
    options.feedback.progress = [this](int done, int selected) {
        progress.append(QString::number(done) + u'/' + QString::number(selected));
    };
    options.feedback.timeStampFailed = [this](const QString &path, const QString &status) {
        stampWarnings.append(path + u' ' + status);
    };
}

bool RunWorld::listed(const QString &pattern)
{
    if (!list.dir1Change(ms, fs, dcim(), SortOrder::Name)
        || !list.filepaChange(ms, fs, pattern, dcim(), SortOrder::Name))
        return false;
    list.zensen();
    ms.destdir = dcim() + u'/';
    return true;
}

void RunWorld::listAll(const QString &pattern)
{
    QVERIFY(listed(pattern));
}

RunSummary RunWorld::run()
{
    return henjikou(ms, list, panel, options, {fs, dialogs, system}, stop);
}

QStringList RunWorld::boxes() const
{
    QStringList shown;
    for (const ScriptedDialogs::Shown &box : dialogs.shown)
        shown << box.title + u": "_s + box.text;
    return shown;
}

QStringList RunWorld::ngBoxes() const
{
    QStringList shown;
    for (const ScriptedDialogs::Shown &box : dialogs.shown) {
        if (box.title == u"NG!"_s)
            shown << box.text;
    }
    return shown;
}

} // namespace pilo::test
