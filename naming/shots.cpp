#include "shots.h"

#include "filesystem.h"
#include "mainstate.h"
#include "platformterms.h"

#include <QSet>

#include <algorithm>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

QStringView shotStem(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.first(dot);
}

QString nameExtension(const QString &name)
{
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

bool isSidecarName(QStringView name)
{
    // Every sidecar suffix has three letters: most names are told by their length alone.
    const qsizetype dot = name.size() - 4;
    if (dot <= 0 || name[dot] != u'.')
        return false;
    // Asked of every file of a folder: three characters compared, not texts.
    const char16_t *const suffix = name.utf16() + dot + 1;
    for (const char16_t *known : {u"xmp", u"XMP", u"thm", u"THM", u"aae", u"AAE"}) {
        if (suffix[0] == known[0] && suffix[1] == known[1] && suffix[2] == known[2])
            return true;
    }
    return false;
}

int shotDateRank(qint16 datesrc)
{
    switch (datesrc) {
    case DateSrc::exif:
    case DateSrc::pmpHeader:
        return 0;
    case DateSrc::movie:
        return 1;
    case DateSrc::dateText:
        return 2;
    default:
        return 3;
    }
}

ShotIndex::ShotIndex(const QStringList &entries, const QStringList &unlisted)
    : m_entries(entries)
    , m_stems(entries.size())
{
    const auto hasSidecar = [](const QStringList &names) {
        return std::any_of(names.cbegin(), names.cend(),
                           [](const QString &name) { return isSidecarName(name); });
    };
    if (!hasSidecar(entries) && !hasSidecar(unlisted)) {
        // A folder of pictures alone (a camera's): only the stems of two or more entries make
        // shots, and the others are not made texts of their own.
        QHash<QStringView, qsizetype> count;
        count.reserve(entries.size());
        for (const QString &entry : entries) {
            if (const QStringView stem = shotStem(entry); !stem.isEmpty())
                ++count[stem];
        }
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QStringView stem = shotStem(entries[i]);
            if (!stem.isEmpty() && count.value(stem) > 1) {
                m_stems[i] = stem.toString();
                m_byStem[m_stems[i]].append(i);
            }
        }
        return;
    }
    // The pictures first, so that a sidecar named after a whole picture finds its shot.
    QHash<QString, QString> stemOfPicture;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringView stem = shotStem(entries[i]);
        // A name that begins with its dot has no stem to share.
        if (stem.isEmpty() || isSidecarName(entries[i]))
            continue;
        m_stems[i] = stem.toString();
        m_byStem[m_stems[i]].append(i);
        stemOfPicture.insert(entries[i], m_stems[i]);
    }
    const auto sidecarStem = [&](const QString &name) {
        const QString base = shotStem(name).toString();
        return stemOfPicture.value(base, base);
    };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString stem = sidecarStem(entries[i]);
        if (!stem.isEmpty() && isSidecarName(entries[i])) {
            m_stems[i] = stem;
            QList<qsizetype> &files = m_byStem[stem];
            files.insert(std::lower_bound(files.begin(), files.end(), i), i);
        }
    }
    for (const QString &name : unlisted) {
        const QString stem = sidecarStem(name);
        if (!stem.isEmpty() && isSidecarName(name) && m_byStem.contains(stem))
            m_sidecars[stem].append(name);
    }
    // Most files of a camera folder are shots of one file: their stems are not kept, which would
    // cost a text and a list for every file of the run; stemOf() gives them from the name.
    for (qsizetype i = 0; i < m_stems.size(); ++i) {
        const QString &stem = m_stems[i];
        if (stem.isEmpty() || m_sidecars.contains(stem))
            continue;
        if (const auto found = m_byStem.constFind(stem); found->size() == 1) {
            m_byStem.erase(found);
            m_stems[i] = QString();
        }
    }
    m_byStem.squeeze();
}

bool ShotIndex::shared(qsizetype index) const
{
    return !m_stems.value(index).isEmpty();
}

QString ShotIndex::stemOf(qsizetype index) const
{
    const QString stem = m_stems.value(index);
    if (!stem.isEmpty() || index < 0 || index >= m_entries.size())
        return stem;
    // A shot of one file: its own stem, as a picture's or a sidecar's without its picture is.
    return shotStem(m_entries[index]).toString();
}

Shot ShotIndex::of(qsizetype index, const std::function<bool(qsizetype)> &member) const
{
    Shot shot;
    const QString stem = m_stems.value(index);
    const auto found = m_byStem.constFind(stem);
    if (stem.isEmpty() || found == m_byStem.cend()) {
        shot.files << m_entries.value(index);
        return shot;
    }
    // A name listed twice (two stored names read alike) is no second file of the shot.
    for (const qsizetype i : *found) {
        if (i == index || (member(i) && m_entries[i] != m_entries[index]))
            shot.files << m_entries[i];
    }
    shot.sidecars = m_sidecars.value(stem);
    return shot;
}

Shot previewShot(FileSystem &fs, const QString &folder, const QStringList &listed,
                 const QString &entry)
{
    QStringList entries = listed;
    qsizetype at = entries.indexOf(entry);
    if (at < 0) {
        at = entries.size();
        entries << entry;
    }
    const ShotIndex index(entries, {});
    Shot shot = index.of(at, [](qsizetype) { return true; });
    const QString stem = index.stemOf(at);
    if (stem.isEmpty())
        return shot;
    const QSet<QString> shown(entries.cbegin(), entries.cend());
    // IMG_0001.xmp, and IMG_0001.CR2.xmp of editors that name the sidecar after its picture.
    QStringList bases{stem};
    for (const QString &file : shot.files) {
        if (file != bases.first())
            bases << file;
    }
    for (const QString &base : bases) {
        for (const QString &suffix :
             {u".xmp"_s, u".XMP"_s, u".thm"_s, u".THM"_s, u".aae"_s, u".AAE"_s}) {
            const QString name = base + suffix;
            if (shown.contains(name) || shot.sidecars.contains(name))
                continue;
            const Result<EntryInfo> info = fs.entryInfo(joinPath(folder, name));
            if (info && info->type == EntryInfo::Type::File)
                shot.sidecars << name;
        }
    }
    return shot;
}

} // namespace pilo
