#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace pilo::test {

// A set of camera pictures, each a small JPEG file with an Exif date and bytes of its own, so
// that a file found anywhere tells by its content which picture it is and whether it is whole.
class PictureSet
{
public:
    // `count` pictures DSC00001.JPG, ...; the same seed gives the same bytes.
    PictureSet(int count, quint32 seed);

    int count() const { return int(m_bytes.size()); }
    // The camera's name of picture `i` (from 0): DSC00001.JPG, ..., or with another prefix.
    static QString sourceName(int i, const QString &prefix = QStringLiteral("DSC"));
    const QByteArray &bytes(int i) const { return m_bytes[i]; }
    // The picture whose bytes these are, or -1 when they are no picture's (a damaged file).
    int identify(const QByteArray &bytes) const;

    // Writes every picture into `folder` under its camera name; false when a write fails.
    bool writeInto(const QString &folder, const QString &prefix = QStringLiteral("DSC")) const;

private:
    QList<QByteArray> m_bytes;
    QHash<QByteArray, int> m_byBytes; // shares the bytes above
};

} // namespace pilo::test
