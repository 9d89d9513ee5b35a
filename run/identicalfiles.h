#pragma once

#include "filesystem.h"

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace pilo {

// The files of the destination folders by their length, so that a file whose very bytes are in
// its folder already, under any name, can be told without reading every file there: each folder
// is listed once, with lengths, when a run first asks about it; only the files of the same length
// as the one at hand are read, each at most once while it stays unchanged (its digest is kept).
// The run tells the index every file it puts into or takes out of a folder it asked about.
class IdenticalFiles
{
public:
    explicit IdenticalFiles(FileSystem &fs)
        : m_fs(fs)
    {}

    // The names in `folder` (ending with the separator) of the files `size` bytes long, `except`
    // left out (the source itself, when it lies in that folder). None when the folder cannot be
    // listed.
    QStringList sameSize(const QString &folder, qint64 size, const QString &except = {});
    // True when the file `name` of `folder` holds the bytes whose digest is `digest`, and is as it
    // was when its digest was taken. False too when it cannot be read.
    bool holds(const QString &folder, const QString &name, const QByteArray &digest);

    // The digest of the file `path`, read once from end to end; Changed when it changed while it
    // was read. With `status`, what the file was (where the file system tells it).
    static Result<QByteArray> digestOf(FileSystem &fs, const QString &path,
                                       std::optional<FileStatus> *status = nullptr);
    static QByteArray digestOf(const QByteArray &bytes);

    // The run put the file `name`, `size` bytes long (-1 when not known), into `folder`.
    void added(const QString &folder, const QString &name, qint64 size);
    // The run took the file `name` out of `folder`.
    void removed(const QString &folder, const QString &name);

private:
    struct Folder
    {
        QHash<QString, qint64> sizes;
        QMultiHash<qint64, QString> bySize;
    };
    struct Digest
    {
        QByteArray digest;
        FileStatus status;
    };

    Folder *folder(const QString &folder);

    FileSystem &m_fs;
    QHash<QString, std::optional<Folder>> m_folders; // none: the folder could not be listed
    QHash<QString, Digest> m_digests;                // by whole path
};

} // namespace pilo
