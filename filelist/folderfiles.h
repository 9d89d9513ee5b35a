#pragma once

#include "filesystem.h"
#include "result.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace pilo {

// The hidden file list `File1`: the names of the files of one folder that match a pattern, in
// name order ignoring letter case. Folders, hidden files (a name starting with ".") and the
// program's temporary files are never listed. It reads its folder when the folder or the pattern
// is set, and again on refresh(); a folder or a pattern it cannot take leaves it as it was. Until
// it is given a folder it holds no names and takes a pattern without reading anything.
class FolderFiles
{
public:
    // The folder as `curdir` holds it (no trailing separator; "/" for the root); "" before the
    // list is given one.
    QString folder() const { return m_folder; }
    QString pattern() const { return m_pattern; }
    const QStringList &names() const { return m_names; }
    // With times kept, the entry of each name, in the order of names(), with its size and time.
    const QList<EntryInfo> &entries() const { return m_entries; }
    // Whether a reading keeps each file's size and time (it costs a lookup per entry).
    void keepTimes(bool keep) { m_withTimes = keep; }
    // Whether a reading keeps what it listed of the folder, every entry with its kind, for
    // takeListing(): a run that starts at once need not list the folder again.
    void keepListing(bool keep) { m_keepListing = keep; }
    // What the last reading listed of the folder, once, when it was to be kept; else nothing.
    std::optional<QList<EntryInfo>> takeListing() { return std::exchange(m_listing, std::nullopt); }
    qsizetype count() const { return m_names.size(); }
    // The folders in it that a walk over the folders below enters, in the order of names():
    // no symbolic link to a folder (it may lead back up, or out onto another volume) and no
    // hidden one, where systems and cameras keep files of their own (.Trashes, .thumbnails).
    const QStringList &subfolders() const { return m_subfolders; }
    // False for a listed name (of a file or of one of subfolders()) that does not spell its
    // stored name: its bytes are not valid in the file-name encoding, so the name shown cannot
    // reach it again.
    bool isExactName(const QString &name) const { return !m_inexactNames.contains(name); }

    Result<void> setFolder(FileSystem &fs, const QString &folder);
    // BadValue for a pattern that names a folder (holds "/") or holds a control character. Set
    // before any folder, it is kept for the folder and nothing is read.
    Result<void> setPattern(FileSystem &fs, const QString &pattern);
    // Reads the folder again, as after a run that renamed files.
    Result<void> refresh(FileSystem &fs);

private:
    Result<void> read(FileSystem &fs, const QString &folder, const QString &pattern);

    QString m_folder;
    QString m_pattern = QStringLiteral("*.*");
    QStringList m_names;
    QStringList m_subfolders;
    QSet<QString> m_inexactNames;
    QList<EntryInfo> m_entries;
    bool m_withTimes = false;
    bool m_keepListing = false;
    std::optional<QList<EntryInfo>> m_listing;
};

} // namespace pilo
