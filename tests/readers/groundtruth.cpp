/*
 * Reads the two ground.csv tables that hold the expected results for the test pictures and videos.
 * Both readers split the file into lines, take the first as the header and find columns by name,
 * so the order of columns is free. A line whose field count differs from the header's discards the
 * whole result rather than giving a partial one. The reason goes through `error`, which is written
 * without a null check and so must point to a string.
 */
#include "groundtruth.h"

#include "corpus.h"
#include "filedate.h"

#include <QFile>
#include <QStringList>

namespace pilo::test {

using namespace Qt::Literals::StringLiterals;

namespace {

// The fields of one line: each in double quotes, a doubled quote standing for one. Fields keep
// their blanks.
QStringList csvFields(const QString &line)
{
    // The line `"a ""b""",c` gives the fields `a "b"` and `c`: inside quotes a pair adds one quote
    // and skips the second, while a lone quote ends the quoted part. Commas inside quotes are
    // ordinary text.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == u'"')
                field += line[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma behind it, so it is added here; a line ending in a comma thus
    // gets an empty last field.
    fields.append(field);
    return fields;
}

// The lines of a CSV file, its header first; empty, with `error` set, when it cannot be read.
QStringList csvLines(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot open "_s + path;
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    // Accepts both kinds of line end; a "\r" left over would stick to the last field of each line
    // and to the last column name.
    text.replace(u"\r\n"_s, u"\n"_s);
    return text.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QList<FormatRow> formatRows(QString *error)
{
    QStringList lines = csvLines(formatsCorpusDir() + u"/ground.csv"_s, error);
    if (lines.isEmpty())
        return {};
    const QStringList header = csvFields(lines.takeFirst());
    QList<FormatRow> rows;
    for (const QString &line : std::as_const(lines)) {
        const QStringList f = csvFields(line);
        if (f.size() != header.size()) {
            *error = u"ground.csv has a line of the wrong length: "_s + line;
            return {};
        }
        // A column that the header lacks has index -1, for which value() returns an empty string,
        // so a missing column reads as an empty field.
        const auto value = [&](const char *column) {
            return f.value(header.indexOf(QLatin1StringView(column)));
        };
        FormatRow row;
        row.file = value("file");
        row.dated = value("has_date") == u"yes"_s;
        row.video = value("format") == u"mov"_s || value("format") == u"mp4"_s;
        // exiftool prints a date with its offset or fraction behind the 19 characters.
        QString date = value("DateTimeOriginal");
        if (row.video) {
            // The sources are tried in order, and the first that is not empty gives the date.
            date = value("Keys_CreationDate");
            if (date.isEmpty())
                date = value("UserData_DateTimeOriginal");
            // Taken before the last fallback, so a date from QuickTime_CreateDate leaves the
            // offset empty. "2024:05:06 12:00:00+09:00" gives "+09:00".
            row.offset = date.mid(19);
            if (date.isEmpty())
                date = value("QuickTime_CreateDate");
        } else {
            row.subSecond = value("SubSecTimeOriginal");
            row.offset = value("OffsetTimeOriginal");
        }
        // The blank makes the stamp 20 characters long when the date has its full 19. Undated rows
        // keep the stamp they were created with.
        if (row.dated)
            row.stamp = date.left(19) + u' ';
        rows.append(row);
    }
    if (rows.isEmpty())
        *error = u"ground.csv has no rows"_s;
    return rows;
}

QList<GroundRow> groundRows(QString *error)
{
    QFile ground(corpusDir() + u"/ground.csv"_s);
    if (!ground.open(QIODevice::ReadOnly)) {
        *error = u"cannot open "_s + ground.fileName();
        return {};
    }
    // Splits at "\r\n" only, unlike csvLines, so a lone "\n" stays part of its line.
    QStringList lines = QString::fromUtf8(ground.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    const QStringList header = csvFields(lines.value(0));
    lines.removeFirst();
    const qsizetype file = header.indexOf(u"file"_s);
    const qsizetype readerr = header.indexOf(u"expected_readerr"_s);
    const qsizetype datesrc = header.indexOf(u"expected_datesrc"_s);
    const qsizetype dtstamp = header.indexOf(u"expected_dtstamp"_s);
    // All four columns are required here, because the rows below index fields directly and -1
    // would be out of range.
    if (file < 0 || readerr < 0 || datesrc < 0 || dtstamp < 0) {
        *error = u"ground.csv lacks an expected column"_s;
        return {};
    }
    QList<GroundRow> rows;
    for (const QString &line : std::as_const(lines)) {
        const QStringList f = csvFields(line);
        if (f.size() != header.size()) {
            *error = u"ground.csv has a line of the wrong length: "_s + line;
            return {};
        }
        // The values follow the order of GroundRow's members. toInt() turns text that is no number
        // into 0, and a short or empty stamp is filled up with blanks to stampLength.
        rows.append({f[file], f[readerr].toInt(), f[datesrc].toInt(),
                     f[dtstamp].leftJustified(FileDate::stampLength, u' ')});
    }
    if (rows.isEmpty())
        *error = u"ground.csv has no rows"_s;
    return rows;
}

} // namespace pilo::test
