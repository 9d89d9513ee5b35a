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

// `destdir` (ending with the separator) as a folder path.
QString folderPath(const QString &destdir)
{
    return destdir.size() > 1 && destdir.endsWith(pathSeparator) ? destdir.chopped(1) : destdir;
}

} // namespace

FolderNames::Folder &FolderNames::folder(const QString &destdir)
{
    auto it = m_folders.find(destdir);
    if (it != m_folders.end())
        return *it;
    Folder f;
    const QString path = folderPath(destdir);
    const Result<QList<EntryInfo>> entries = m_fs.listFolder(path, FileSystem::ListDetail::Kinds);
    if (entries) {
        f.listed = true;
        f.names.reserve(entries->size());
        for (const EntryInfo &entry : *entries)
            insert(f, entry.name, entry.type);
        f.exact = m_fs.comparesNamesExactly(path);
    } else if (entries.failure().kind == FailureKind::NotFound) {
        // A folder that is not there yet holds nothing; the run makes it before it puts a file
        // there, and says what it puts.
        f.listed = true;
    }
    return *m_folders.insert(destdir, f);
}

void FolderNames::insert(Folder &f, const QString &name, EntryInfo::Type type)
{
    if (f.names.contains(name)) {
        f.names[name] = type;
        return;
    }
    f.names.insert(name, type);
    if (isAscii(name))
        ++f.folded[asciiLower(name)];
    else
        ++f.beyondAscii;
}

void FolderNames::erase(Folder &f, const QString &name)
{
    if (!f.names.remove(name))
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

void FolderNames::added(const QString &destdir, const QString &name)
{
    // A folder not listed yet will list the name itself.
    if (auto it = m_folders.find(destdir); it != m_folders.end() && it->listed)
        insert(*it, name, EntryInfo::Type::File);
}

void FolderNames::removed(const QString &destdir, const QString &name)
{
    m_departed[destdir].append(name);
    if (auto it = m_folders.find(destdir); it != m_folders.end() && it->listed)
        erase(*it, name);
}

void FolderNames::forget(const QString &destdir)
{
    m_departed[destdir].append(QString());
    m_folders.remove(destdir);
}

namespace {

// True when the name `name` leaving the folder could free a candidate of the search `search`: it
// is the written name with some number text (digits and a minus sign, of the digit count) in
// place of the number; on a volume that does not compare names exactly, in any letter case.
bool mayBeCandidate(const FolderNames::Search &search, const QString &name, bool exact)
{
    if (name.isNull() || (!exact && volumeRulesMayApply(name)))
        return true;
    // Where the number stands in the written name: the written form changes letters and a
    // trailing "pmp", never digits, so the names for two numbers differ just there.
    const QString zeros
        = search.form.apply(search.namehead + QString(search.digits, u'0') + search.nametail);
    const QString ones
        = search.form.apply(search.namehead + QString(search.digits, u'1') + search.nametail);
    if (zeros.size() != ones.size())
        return true;
    qsizetype first = 0;
    while (first < zeros.size() && zeros[first] == ones[first])
        ++first;
    qsizetype last = zeros.size();
    while (last > first && zeros[last - 1] == ones[last - 1])
        --last;
    if (last - first != search.digits)
        return true;
    const QString left = exact ? name : asciiLower(name);
    const QString written = exact ? zeros : asciiLower(zeros);
    if (left.size() != written.size()
        || QStringView(left).first(first) != QStringView(written).first(first)
        || QStringView(left).sliced(last) != QStringView(written).sliced(last))
        return false;
    for (qsizetype i = first; i < last; ++i) {
        if (!((left[i] >= u'0' && left[i] <= u'9') || left[i] == u'-'))
            return false;
    }
    return true;
}

} // namespace

std::optional<int> FolderNames::resumeAt(const Search &search) const
{
    const auto it = m_resume.constFind(search);
    if (it == m_resume.cend())
        return std::nullopt;
    if (const auto departed = m_departed.constFind(search.destdir); departed != m_departed.cend()) {
        const auto f = m_folders.constFind(search.destdir);
        const bool exact = f != m_folders.cend() && f->listed && f->exact;
        for (qsizetype i = it->departed; i < departed->size(); ++i) {
            if (mayBeCandidate(search, departed->at(i), exact))
                return std::nullopt;
        }
    }
    return it->n;
}

void FolderNames::ended(const Search &search, int n)
{
    m_resume.insert(search, Resume{n, m_departed.value(search.destdir).size()});
}

} // namespace pilo
