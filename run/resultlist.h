#pragma once

#include "result.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pilo {

class FileSystem;

// The texts of the result lines, spelled with their blanks (ideographic spaces U+3000 included).
namespace ResultLabels {
inline const QString copy = QStringLiteral(u"Copy\u3000 \u3000\u3000\u3000");
inline const QString rename = QStringLiteral(u"Rename\u3000\u3000 ");
inline const QString move = QStringLiteral(u"Move\u3000\u3000\u3000 \u3000");
inline const QString clash = QStringLiteral(u"Error(同名) ");
inline const QString failed = QStringLiteral(u"Error(失敗) ");
// A file left where it is because its bytes are in the destination folder already.
inline const QString identical = QStringLiteral(u"Skip(同一) ");
inline const QString unreadableDate = QStringLiteral(u"Error(Exif)\u3000");
inline const QString arrow = QStringLiteral(u" \u2192 ");
} // namespace ResultLabels

// The per-file result lines of a run (`pic2List1`), in the order added, and the report written
// from them.
class ResultList
{
public:
    // The line of a transfer: mode label, source, arrow, target as shown, source label in
    // parentheses.
    static QString transferLine(const QString &modeLabel, const QString &source,
                                const QString &target, const QString &sourceLabel);
    // The line of a file whose date could not be read.
    static QString unreadableDateLine(const QString &source);
    // The line of a file that could not be reached before it was named (gone, or listed under a
    // name it does not have): the failure label and the source alone.
    static QString failedSourceLine(const QString &source);

    // Clears the lines and the files noted.
    void clear()
    {
        m_lines.clear();
        m_runFiles.clear();
    }
    // Notes a file that a run read or wrote (a source, a target), which no report may replace.
    void noteRunFile(const QString &path)
    {
        if (m_kept)
            m_runFiles.insert(path);
    }
    // The same of the file `name` in `folder` (ending with the separator), its path made only
    // where it is kept.
    void noteRunFile(const QString &folder, const QString &name)
    {
        if (m_kept)
            m_runFiles.insert(folder + name);
    }
    // Adds a line; a control character in it (of a source name, say) is shown by its picture
    // (U+2400 to U+2421, U+FFFD for the rest), so that one line stays one line of the report.
    void add(const QString &line);
    const QStringList &lines() const { return m_lines; }
    // Whether the lines and the run's files are kept (the default): a window shows the lines and
    // may write them as a report. Where only the listener takes the lines and no report is
    // written (the command line without a report), they are handed to it and not kept, so that
    // a run of a hundred thousand files holds no line of them: lines() and the report are then
    // empty.
    void setKept(bool kept) { m_kept = kept; }
    // Called with every line as it is added, so that the command line can print it at once.
    void setListener(std::function<void(const QString &line)> listener)
    {
        m_listener = std::move(listener);
    }

    // The report as a file holds it: every line followed by CR LF, in the settings' code page.
    Result<QByteArray> reportBytes() const;
    // Why the report must not be written to `path`: it is not a whole path, or it is or leads to
    // a file that a run noted here, or one that begins as a picture does (Exists, with the
    // reason); or what kept that from being known. None when it may be written.
    std::optional<Failure> refusesReportAt(FileSystem &fs, const QString &path) const;
    // Writes the report to `path` in place of the file there (FileActions::writeReplacing),
    // unless refusesReportAt() refuses it; a failure leaves that file as it was.
    Result<void> writeReport(FileSystem &fs, const QString &path) const;

private:
    QStringList m_lines;
    QSet<QString> m_runFiles;
    std::function<void(const QString &line)> m_listener;
    bool m_kept = true;
};

} // namespace pilo
