#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace pilo {

class FileSystem;

// A camera writes one shot as several files whose names differ only in the extension
// (IMG_0001.CR2 and IMG_0001.JPG), and editors put a sidecar beside them (IMG_0001.xmp, or
// IMG_0001.CR2.xmp named after its whole picture): they keep one number and go together. Files
// are of one shot when they agree up to their last dot: names with dots of their own
// ("2024-09-14 12.00.00.jpg" of one shot, "2024-09-14 12.05.13.jpg" of another) stay apart, while
// each file keeps its extension as the naming does, from its first dot.
struct Shot
{
    QStringList files;    // the shot's files of the list, in list order; the first leads
    QStringList sidecars; // the sidecars of the folder the list does not show

    bool alone() const { return files.size() + sidecars.size() <= 1; }
};

// The part of `name` the files of a shot share: everything before its last dot.
QStringView shotStem(QStringView name);
// The extension of `name` as the naming keeps it: from its first dot on; "" without a dot.
QString nameExtension(const QString &name);
// Whether `name` is that of a sidecar (.xmp, .XMP, .thm, .THM, .aae or .AAE), which follows its
// shot also when the pattern does not list it.
bool isSidecarName(QStringView name);

// How well a date source dates a shot, the best first: a picture's own date (Exif, a PMP
// header), then a video's, then a date text, then none.
int shotDateRank(qint16 datesrc);

// The shots of a folder: its listed entries by their stem, and the sidecars among the files of
// the folder that the list does not show.
class ShotIndex
{
public:
    ShotIndex() = default;
    // `entries` in list order; `unlisted`: the folder's other files.
    ShotIndex(const QStringList &entries, const QStringList &unlisted);

    // The shot of the entry `index`: the entries of its stem for which `member` holds (the entry
    // itself always), in list order, and the unlisted sidecars of its stem.
    Shot of(qsizetype index, const std::function<bool(qsizetype)> &member) const;
    // The stem the entry `index` shares with its shot; "" when it shares none.
    QString stemOf(qsizetype index) const;
    // Whether the entry `index` shares its stem with another entry or a sidecar: only such an
    // entry can be a file of a shot other than its own shot of one file.
    bool shared(qsizetype index) const;

private:
    QStringList m_entries;
    QStringList m_stems; // of each entry, as its shot knows it; "" for a shot of one file
    QHash<QString, QList<qsizetype>> m_byStem;
    QHash<QString, QStringList> m_sidecars;
};

// The shot of `entry` as the preview shows it: the entries of the list `listed` of its stem (all
// listed files, whether selected or not: the preview tells what they would be given together),
// and the sidecars beside them in `folder` that the list does not show, looked up by name.
Shot previewShot(FileSystem &fs, const QString &folder, const QStringList &listed,
                 const QString &entry);

} // namespace pilo
