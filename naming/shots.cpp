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
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    const QStringView suffix = name.sliced(dot + 1);
    for (const QStringView known : {u"xmp", u"XMP", u"thm", u"THM", u"aae", u"AAE"}) {
        if (suffix == known)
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
