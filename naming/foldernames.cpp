#include "foldernames.h"

#include "namelookup.h"
#include "platformterms.h"

#include <algorithm>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isAscii(const QString &name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// True when a volume that ignores letter case may also apply rules of its own to `name`: folding
// beyond ASCII, dropping trailing dots and blanks, short "~" names.
bool volumeRulesMayApply(const QString &name)
{
    return !isAscii(name) || name.endsWith(u'.') || name.endsWith(u' ') || name.contains(u'~');
}

QString asciiLower(const QString &name)
{
    QString lower = name;
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

QString asciiSwappedCase(const QString &name)
{
    QString swapped = name;
    for (QChar &c : swapped) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
        else if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return swapped;
}

} // namespace

FolderNames::Folder &FolderNames::folder(const QString &destdir)
{
    // The searches of one file ask about one folder again and again.
    if (m_last && (destdir.isSharedWith(m_lastDestdir) || destdir == m_lastDestdir))
        return *m_last;
    auto it = m_folders.find(destdir);
    if (it != m_folders.end()) {
        m_lastDestdir = destdir;
        m_last = &*it;
        return *it;
    }
    Folder f;
    const QString path = folderPath(destdir);
    const auto offered = m_offered.find(destdir);
    const Result<QList<EntryInfo>> entries
        = offered == m_offered.end() ? m_fs.listFolder(path, FileSystem::ListDetail::Kinds)
                                     : Result<QList<EntryInfo>>(std::move(*offered));
    if (offered != m_offered.end())
        m_offered.erase(offered);
    if (entries) {
        f.listed = true;
        f.exact = m_fs.comparesNamesExactly(path);
        f.names.reserve(entries->size());
        for (const EntryInfo &entry : *entries)
            insert(f, entry.name, entry.type);
    } else if (entries.failure().kind == FailureKind::NotFound) {
        // A folder that is not there yet holds nothing; the run makes it before it puts a file
        // there, and says what it puts.
        f.listed = true;
    }
    m_lastDestdir = destdir;
    m_last = &*m_folders.insert(destdir, f);
    m_other = nullptr;
    return *m_last;
}

FolderNames::Folder *FolderNames::known(const QString &destdir)
{
    // A move takes a name out of one folder and puts one into another, file after file.
    if (m_last && destdir == m_lastDestdir)
        return m_last;
    if (m_other && destdir == m_otherDestdir)
        return m_other;
    const auto it = m_folders.find(destdir);
    if (it == m_folders.end())
        return nullptr;
    m_otherDestdir = destdir;
    m_other = &*it;
    return m_other;
}

void FolderNames::insert(Folder &f, const QString &name, EntryInfo::Type type)
{
    const qsizetype before = f.names.size();
    f.names[name] = type;
    if (f.names.size() == before)
        return; // there already
    // A volume that compares names exactly needs no other spelling of them.
    if (f.exact)
        return;
    if (isAscii(name))
        ++f.folded[asciiLower(name)];
    else
        ++f.beyondAscii;
}

void FolderNames::erase(Folder &f, const QString &name)
{
    if (!f.names.remove(name) || f.exact)
        return;
    if (isAscii(name)) {
        const QString lower = asciiLower(name);
        if (--f.folded[lower] == 0)
            f.folded.remove(lower);
    } else {
        --f.beyondAscii;
    }
}

FolderNames::LetterCase FolderNames::letterCaseOf(const QString &destdir, Folder &f)
{
    if (f.letterCase != LetterCase::Unknown)
        return f.letterCase;
    // Any name with a letter tells: looked up in the other case, it is either not there or the
    // very same entry. Two names of the folder that differ only in case tell at once.
    for (auto it = f.names.cbegin(); it != f.names.cend(); ++it) {
        const QString &name = it.key();
        if (volumeRulesMayApply(name))
            continue;
        const QString swapped = asciiSwappedCase(name);
        if (swapped == name)
            continue;
        if (f.names.contains(swapped)) {
            f.letterCase = LetterCase::Kept;
            break;
        }
        const Result<EntryInfo> other = m_fs.entryInfo(destdir + swapped);
        if (other)
            f.letterCase = LetterCase::Ignored;
        else if (other.failure().kind == FailureKind::NotFound)
            f.letterCase = LetterCase::Kept;
        break;
    }
    return f.letterCase;
}

bool FolderNames::taken(const QString &destdir, const QString &name)
{
    Folder &f = folder(destdir);
    if (!f.listed)
        return nameTaken(m_fs, destdir, name);
    if (f.names.contains(name))
        return true;
    if (f.exact)
        return false;
    // A volume with rules of its own: only between names of ASCII alone is it known that they
    // can meet only by letter case.
    if (volumeRulesMayApply(name) || f.beyondAscii > 0)
        return nameTaken(m_fs, destdir, name);
    if (!f.folded.contains(asciiLower(name)))
        return false;
    switch (letterCaseOf(destdir, f)) {
    case LetterCase::Kept:
        return false;
    case LetterCase::Ignored:
        return true;
    case LetterCase::Unknown:
        break;
    }
    return nameTaken(m_fs, destdir, name);
}

std::optional<bool> FolderNames::holdsFile(const QString &destdir, const QString &name)
{
    const Folder &f = folder(destdir);
    if (!f.listed)
        return std::nullopt;
    const auto it = f.names.constFind(name);
    return it != f.names.cend() && *it == EntryInfo::Type::File;
}

const QHash<QString, EntryInfo::Type> *FolderNames::entries(const QString &destdir)
{
    const Folder &f = folder(destdir);
    return f.listed ? &f.names : nullptr;
}

const QList<EntryInfo> *FolderNames::offered(const QString &destdir) const
{
    const auto it = m_offered.constFind(destdir);
    return it == m_offered.cend() ? nullptr : &*it;
}

void FolderNames::added(const QString &destdir, const QString &name)
{
    // A folder not listed yet will list the name itself.
    if (Folder *f = known(destdir); f && f->listed)
        insert(*f, name, EntryInfo::Type::File);
    else if (!m_offered.isEmpty())
        m_offered.remove(destdir);
}

void FolderNames::depart(const QString &destdir, const QString &name)
{
    // Only a folder the numbering searched keeps the names that leave it (memo() makes its
    // list): a search of a folder not searched before starts at its start value all the same.
    // The names of a move leave one folder, while the numbering asks about another.
    if (QStringList *departed = departedFrom(destdir, m_leaving))
        departed->append(name);
}

QStringList *FolderNames::departedFrom(const QString &destdir, DepartedList &last)
{
    if (!last.known || destdir != last.folder) {
        const auto it = m_departed.find(destdir);
        last.list = it == m_departed.end() ? nullptr : &*it;
        last.folder = destdir;
        last.known = true;
    }
    return last.list;
}

void FolderNames::removed(const QString &destdir, const QString &name)
{
    depart(destdir, name);
    if (Folder *f = known(destdir); f && f->listed)
        erase(*f, name);
    else if (!m_offered.isEmpty())
        m_offered.remove(destdir);
}

void FolderNames::offer(const QString &destdir, const QList<EntryInfo> &entries)
{
    if (!m_folders.contains(destdir))
        m_offered.insert(destdir, entries);
}

void FolderNames::forget(const QString &destdir)
{
    m_offered.remove(destdir);
    depart(destdir, QString());
    m_folders.remove(destdir);
    m_last = nullptr;
    m_other = nullptr;
}

namespace {

// Where the number stands in the names a search writes: the written form changes letters and a
// trailing "pmp", never digits, so the written names of two numbers differ just there. Nothing
// when they differ otherwise.
std::optional<std::pair<qsizetype, qsizetype>> numberWindow(const FolderNames::Search &search,
                                                            QString &written)
{
    written = search.form.apply(search.namehead + QString(search.digits, u'0') + search.nametail);
    const QString ones
        = search.form.apply(search.namehead + QString(search.digits, u'1') + search.nametail);
    if (written.size() != ones.size())
        return std::nullopt;
    qsizetype first = 0;
    while (first < written.size() && written[first] == ones[first])
        ++first;
    qsizetype last = written.size();
    while (last > first && written[last - 1] == ones[last - 1])
        --last;
    if (last - first != search.digits)
        return std::nullopt;
    return std::pair{first, last};
}

} // namespace

bool FolderNames::Resume::mayBeCandidate(const QString &name, bool exact)
{
    // A name under another extension of a shot frees the number as much.
    for (const QString &tail : search.otherTails) {
        Resume other;
        other.search = search;
        other.search.nametail = tail;
        other.search.otherTails.clear();
        if (other.mayBeCandidate(name, exact))
            return true;
    }
    if (name.isNull() || (!exact && volumeRulesMayApply(name)))
        return true;
    if (!window) {
        window = numberWindow(search, written);
        if (!window)
            window = std::pair<qsizetype, qsizetype>{-1, -1};
    }
    const auto [first, last] = *window;
    if (first < 0)
        return true;
    const QString left = exact ? name : asciiLower(name);
    const QString model = exact ? written : asciiLower(written);
    if (left.size() != model.size()
        || QStringView(left).first(first) != QStringView(model).first(first)
        || QStringView(left).sliced(last) != QStringView(model).sliced(last))
        return false;
    for (qsizetype i = first; i < last; ++i) {
        if (!((left[i] >= u'0' && left[i] <= u'9') || left[i] == u'-'))
            return false;
    }
    return true;
}

FolderNames::Resume &FolderNames::memo(const Search &search)
{
    // The files of one folder and day mostly come one after the other, with one search.
    if (m_lastResume && m_lastResume->search == search)
        return *m_lastResume;
    auto it = m_resume.find(search);
    if (it == m_resume.end()) {
        Resume fresh;
        fresh.search = search;
        it = m_resume.insert(search, fresh);
        if (!m_departed.contains(search.destdir)) {
            m_departed.insert(search.destdir, {});
            // A folder new in the hash may move the lists of the others.
            m_leaving = {};
            m_asked = {};
        }
    }
    m_lastResume = &*it;
    return *it;
}

std::optional<int> FolderNames::resumeAt(Resume &memo)
{
    if (!memo.n)
        return std::nullopt;
    if (const QStringList *departed = departedFrom(memo.search.destdir, m_asked);
        departed && memo.departed < departed->size()) {
        const auto f = m_folders.constFind(memo.search.destdir);
        const bool exact = f != m_folders.cend() && f->listed && f->exact;
        for (qsizetype i = memo.departed; i < departed->size(); ++i) {
            if (memo.mayBeCandidate(departed->at(i), exact))
                return std::nullopt;
        }
    }
    return memo.n;
}

void FolderNames::ended(Resume &memo, int n)
{
    memo.n = n;
    const QStringList *departed = departedFrom(memo.search.destdir, m_asked);
    memo.departed = departed ? departed->size() : 0;
}

} // namespace pilo
