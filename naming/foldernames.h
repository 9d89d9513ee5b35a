#pragma once

#include "filesystem.h"
#include "writtenform.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace pilo {

// The names held by the folders a run puts files into, each folder listed once, so that the
// free-name search of the numbering looks nothing up on the disk for most candidates. It answers
// as the lookup of nameTaken() does: a name is taken when anything of that name is there, and on
// a volume that ignores letter case a name differing only in case is taken too. Whether a folder
// ignores case is asked of the volume once, by looking up a name of the folder in the other case;
// where the volume's own rules could decide otherwise (names beyond ASCII, trailing dots or
// blanks, "~" of short names) the lookup itself answers. The run tells the index every name it
// puts into or takes out of a folder.
class FolderNames
{
public:
    explicit FolderNames(FileSystem &fs)
        : m_fs(fs)
    {}

    // Whether `destdir` (ending with the separator) + `name` is taken.
    bool taken(const QString &destdir, const QString &name);
    // Whether a file of exactly `name`, letter case included, is in `destdir`; nothing when the
    // folder cannot be listed.
    std::optional<bool> holdsFile(const QString &destdir, const QString &name);

    // What `destdir` holds, names and kinds; nothing when the folder cannot be listed.
    const QHash<QString, EntryInfo::Type> *entries(const QString &destdir);
    // The listing offered for `destdir` while the index has not taken it (and nothing has been
    // put into or taken out of the folder since); nothing otherwise. It answers what entries()
    // would without the index of its names, which a run that only moves files out of the folder
    // never needs.
    const QList<EntryInfo> *offered(const QString &destdir) const;

    // The run put a file named `name` into `destdir`.
    void added(const QString &destdir, const QString &name);
    // The run took the file named `name` out of `destdir`.
    void removed(const QString &destdir, const QString &name);
    // What `destdir` holds is not known any more (an operation failed part way): the folder is
    // listed again when next asked.
    void forget(const QString &destdir);
    // A listing of `destdir` (its names and kinds) taken at the run's start, which the index
    // takes instead of listing the folder again when it is first asked about it: a run then
    // lists its own folder once, for its list and for the index. A name put into or taken out of
    // the folder before that drops the listing: the folder is listed when it is asked about.
    void offer(const QString &destdir, const QList<EntryInfo> &entries);

    // One search of the numbering: the folder, the text around the number and the counting.
    struct Search
    {
        QString destdir;
        QString namehead;
        QString nametail;
        int digits = 0;
        int start = 0;
        int step = 0;
        WrittenForm form;
        // The tails of the other files of a shot, each of which must be free as well.
        QStringList otherTails;

        bool operator==(const Search &) const = default;
        friend size_t qHash(const Search &s, size_t seed = 0)
        {
            return qHashMulti(seed, s.destdir, s.namehead, s.nametail, s.digits, s.start, s.step,
                              s.form.pmpCut, int(s.form.letterCase), s.otherTails);
        }
    };
    // What is known of one search: where it ended last, and how many names had left its folder
    // by then.
    struct Resume
    {
        Search search;
        std::optional<int> n;
        qsizetype departed = 0;
        // Whether the name `name` leaving the folder could free a candidate of the search: the
        // written name with some number text (digits and a minus sign, of the digit count) in
        // place of the number; on a volume that does not compare names exactly, in any case.
        bool mayBeCandidate(const QString &name, bool exact);
        // Where the number stands in the written names, found once.
        std::optional<std::pair<qsizetype, qsizetype>> window;
        QString written;
    };
    // The memo of the search `search`, kept for the run.
    Resume &memo(const Search &search);
    // Where the search may go on instead of at its start: every number it passed before was
    // taken, and none of the names that left the folder since could be one of its candidates, so
    // all of them still are.
    std::optional<int> resumeAt(Resume &memo);
    // The search ended at the number `n`.
    void ended(Resume &memo, int n);

private:
    enum class LetterCase { Unknown, Kept, Ignored };

    struct Folder
    {
        bool listed = false; // false: the folder could not be listed, the lookup answers
        bool exact = false;  // the volume finds a name only under its very bytes
        QHash<QString, EntryInfo::Type> names;
        // The names of ASCII alone, lower-cased, and how many hold each; and how many names
        // hold more than ASCII.
        QHash<QString, int> folded;
        int beyondAscii = 0;
        LetterCase letterCase = LetterCase::Unknown;
    };

    Folder &folder(const QString &destdir);
    void insert(Folder &f, const QString &name, EntryInfo::Type type);
    void erase(Folder &f, const QString &name);
    LetterCase letterCaseOf(const QString &destdir, Folder &f);
    // The name `name` (null: any) left `destdir`.
    void depart(const QString &destdir, const QString &name);
    // A folder's list in m_departed, found before: valid while `known`.
    struct DepartedList
    {
        QString folder;
        QStringList *list = nullptr;
        bool known = false;
    };
    // The names that left `destdir`; null when none did. `last` is the one found last.
    QStringList *departedFrom(const QString &destdir, DepartedList &last);
    // The folder `destdir` when it is in the index; null when not.
    Folder *known(const QString &destdir);

    FileSystem &m_fs;
    QHash<QString, Folder> m_folders;
    // The listings offered and not yet taken, by folder.
    QHash<QString, QList<EntryInfo>> m_offered;
    // The folder asked about last; a new folder in the hash may move the others, so it is set
    // again on every insertion.
    QString m_lastDestdir;
    Folder *m_last = nullptr;
    // The other folder asked about last by known(), set again as m_last is.
    QString m_otherDestdir;
    Folder *m_other = nullptr;
    // The names that left each folder the numbering searched, in order, from its first search on;
    // a null name stands for any (the folder was forgotten).
    QHash<QString, QStringList> m_departed;
    // The folder whose names left last, and the one the numbering asked about last.
    DepartedList m_leaving;
    DepartedList m_asked;
    QHash<Search, Resume> m_resume;
    // The memo asked for last; an insertion may move the others, so it is set again on each.
    Resume *m_lastResume = nullptr;
};

} // namespace pilo
