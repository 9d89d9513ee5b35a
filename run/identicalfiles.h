#pragma once

#include "filesystem.h"

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QString>

#include <functional>
#include <optional>

namespace pilo {

// The files of the destination folders by their length and, once read, by a digest of their
// first bytes, so that a file whose very bytes are in its folder already, under any name, is
// told without reading every file there: each folder is listed once, with lengths, when a run
// first asks about it; of the files of the same length as the one at hand only the first bytes
// are read, each once while it stays unchanged, and a file whose beginning is the same is then
// compared with it byte for byte. A file the run wrote that still waits for its name in its group
// is read from its temporary file. The run tells the index every file it puts into or takes out
// of a folder, and when a waiting file gets its name.
class IdenticalFiles
{
public:
    explicit IdenticalFiles(FileSystem &fs)
        : m_fs(fs)
    {}

    // True when `folder` (ending with the separator) holds a file `size` bytes long; false too
    // when the folder cannot be listed.
    bool holdsSize(const QString &folder, qint64 size);

    // A file of `folder` that holds exactly the bytes at hand, `size` bytes long, whose first
    // bytes have the digest `head` (headDigest()), as `sameBytes` finds it comparing a file by
    // its path; `except` is never one (the source itself, when it lies in that folder).
    // `waiting` when it is a file of the run that has no name yet.
    struct Found
    {
        QString name;
        bool waiting = false;
    };
    std::optional<Found> find(const QString &folder, qint64 size, const QByteArray &head,
                              const std::function<bool(const QString &path)> &sameBytes,
                              const QString &except = {});

    // The digest of the first bytes of the file `path`; Changed when it changed while they were
    // read. With `status`, what the file was (where the file system tells it).
    static Result<QByteArray> headDigest(FileSystem &fs, const QString &path,
                                         std::optional<FileStatus> *status = nullptr);
    static QByteArray headDigest(const QByteArray &bytes);
    // True when the file `path` holds exactly the bytes of the file `other`, or `bytes`, and did
    // not change while it was read; false too when either cannot be read.
    static bool sameBytes(FileSystem &fs, const QString &path, const QString &other);
    static bool sameBytes(FileSystem &fs, const QString &path, const QByteArray &bytes);

    // The run put the file `name`, `size` bytes long (-1 when not known), into `folder`; `temp`
    // is where it waits for its name (empty when it has it).
    void added(const QString &folder, const QString &name, qint64 size, const QString &temp = {});
    // The file `name` that waited in its temporary file got its name.
    void named(const QString &folder, const QString &name);
    // The run took the file `name` out of `folder`.
    void removed(const QString &folder, const QString &name);

private:
    struct Folder
    {
        QHash<QString, qint64> sizes; // every file by name
        QMultiHash<qint64, QString> bySize;
        QMultiHash<qint64, QString> unread;       // the files whose digest is not known, by length
        QMultiHash<QByteArray, QString> byDigest; // by the digest of the first bytes
        QHash<QString, QString> waiting; // the run's files without their names: their temp files
    };
    struct Digest
    {
        QByteArray digest;
        FileStatus status; // of the file when it was read
    };

    Folder *folder(const QString &folder);
    // Where the file `name` of the folder is now.
    static QString pathOf(const Folder &f, const QString &folder, const QString &name);
    // True when the file whose digest is known is still as it was read; otherwise it is to be
    // read again (or, gone, forgotten).
    bool unchanged(Folder &f, const QString &folder, const QString &name);
    // Reads the first bytes of the file `name` and files it by their digest; none when it cannot
    // be read.
    std::optional<QByteArray> read(Folder &f, const QString &folder, const QString &name);
    void insert(Folder &f, const QString &name, qint64 size);
    void erase(Folder &f, const QString &folder, const QString &name);

    FileSystem &m_fs;
    QHash<QString, std::optional<Folder>> m_folders; // none: the folder could not be listed
    QHash<QString, Digest> m_digests;                // by folder and name
};

} // namespace pilo
