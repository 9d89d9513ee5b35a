/*
 * Carries out file operations through Qt, with utimensat() for the times, and turns each outcome
 * into a FileResult. Copying and renaming look at the target first, so that a name clash gets its
 * own message with the path; other failures mostly carry the error text of Qt or the system.
 */
#include "qtfileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

QString existsAlready(const QString &path)
{
    return u"同じ名前のファイルがあります: "_s + path;
}

// A time before 1970 leaves a negative remainder, but tv_nsec must lie from 0 to 999999999, so a
// second is borrowed: -1500 ms splits into -1 s and -500000000 ns, and becomes -2 s and 500000000
// ns.
timespec toTimespec(const QDateTime &t)
{
    const qint64 ms = t.toMSecsSinceEpoch();
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    if (ts.tv_nsec < 0) {
        ts.tv_sec -= 1;
        ts.tv_nsec += 1000000000L;
    }
    return ts;
}

} // namespace

FileResult QtFileOps::copyFile(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to))
        return FileResult::failure(existsAlready(to));
    QFile source(from);
    if (!source.copy(to))
        return FileResult::failure(u"コピーできません: "_s + source.errorString());
    return FileResult::success();
}

FileResult QtFileOps::renameFile(const QString &from, const QString &to)
{
    // An existing target is a clash only when it is another file: "/a/./b.jpg" and "/a/b.jpg"
    // compare equal.
    if (QFileInfo::exists(to) && QFileInfo(from) != QFileInfo(to))
        return FileResult::failure(existsAlready(to));
    QFile source(from);
    if (!source.rename(to))
        return FileResult::failure(u"名前を変更できません: "_s + source.errorString());
    return FileResult::success();
}

FileResult QtFileOps::removeFile(const QString &path)
{
    QFile file(path);
    if (!file.remove())
        return FileResult::failure(u"削除できません: "_s + file.errorString());
    return FileResult::success();
}

FileResult QtFileOps::makeFolder(const QString &path)
{
    // mkdir() makes one level, so a missing parent fails, as does a folder that is there already.
    if (!QDir().mkdir(path))
        return FileResult::failure(u"フォルダを作成できません: "_s + path);
    return FileResult::success();
}

FileResult QtFileOps::setFileTimes(const QString &path, const QDateTime &accessed,
                                   const QDateTime &modified)
{
    // utimensat() reads the access time first, then the modification time.
    const timespec times[2] = {toTimespec(accessed), toTimespec(modified)};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        return FileResult::failure(u"タイムスタンプを変更できません: "_s
                                   + QString::fromLocal8Bit(std::strerror(errno)));
    return FileResult::success();
}

FileResult QtFileOps::writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile collects the bytes in a temporary file that commit() renames to `path`, so a write
    // that fails leaves the earlier content in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::failure(u"書き込み用に開けません: "_s + file.errorString());
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return FileResult::failure(u"書き込めません: "_s + file.errorString());
    }
    if (!file.commit())
        return FileResult::failure(u"書き込めません: "_s + file.errorString());
    return FileResult::success();
}

} // namespace pilo
