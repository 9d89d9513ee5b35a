#include "shots.h"

#include "filesystem.h"
#include "mainstate.h"
#include "platformterms.h"

#include <QSet>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

QStringView shotStem(QStringView name)
{
    const qsizetype dot = name.indexOf(u'.');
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
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringView stem = shotStem(entries[i]);
        // A name that begins with its dot has no stem to share.
        if (!stem.isEmpty())
            m_byStem[stem.toString()].append(i);
    }
    for (const QString &name : unlisted) {
        const QStringView stem = shotStem(name);
        if (!stem.isEmpty() && isSidecarName(name) && m_byStem.contains(stem.toString()))
            m_sidecars[stem.toString()].append(name);
    }
}

Shot ShotIndex::of(qsizetype index, const std::function<bool(qsizetype)> &member) const
{
    Shot shot;
    const QString stem = shotStem(m_entries.value(index)).toString();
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
    qsizetype index = entries.indexOf(entry);
    if (index < 0) {
        index = entries.size();
        entries << entry;
    }
    Shot shot = ShotIndex(entries, {}).of(index, [](qsizetype) { return true; });
    const QStringView stem = shotStem(entry);
    if (stem.isEmpty())
        return shot;
    const QSet<QString> shown(entries.cbegin(), entries.cend());
    // IMG_0001.xmp, and IMG_0001.CR2.xmp of editors that name the sidecar after its picture.
    QStringList bases{stem.toString()};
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
