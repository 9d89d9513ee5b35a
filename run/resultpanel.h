#pragma once

#include "resultlist.h"
#include "undo.h"

#include <QString>

#include <optional>

namespace pilo {

class Dialogs;
class FileSystem;

// What the result panel `Pic2` holds and does, without the widget: the result lines
// (`pic2List1`), the report path (`pic2Text1`), whether the panel is shown, and its two buttons.
// The widget mirrors this state and calls the functions below from its handlers.
class ResultPanel
{
public:
    // The main window's activation: the panel is hidden and the path is the default report in the
    // program's folder. The lines stay.
    void activate(const QString &apppath);

    // The start of a run: the lines are cleared when result lines are collected (`showdetail`
    // -1).
    void runStarted(qint16 showdetail);
    // The end of a run: the panel is shown (at the top-left corner) when lines are collected.
    void runEnded(qint16 showdetail);

    // `pic2Command4` "ファイル出力": writes the report to the path as it stands, then shows
    // "出力しました", or a box that names the path and the reason it could not be written.
    Result<void> writeReport(FileSystem &fs, Dialogs &dialogs);
    // `pic2Command5` "閉じる": hides the panel; the lines stay.
    void close() { m_visible = false; }

    // The journal of the run whose lines the panel shows, which "元に戻す" undoes; none after an
    // undo, or when the run kept none.
    void setJournal(const QString &path) { m_journal = path; }
    bool canUndo() const { return !m_journal.isEmpty(); }
    // "元に戻す": asks first (Cancel does nothing); then puts back the files of that run, shows the
    // undo's own lines in place of the run's, and ends with a box of the counts. None when it was
    // not done.
    std::optional<UndoSummary> undo(FileSystem &fs, Dialogs &dialogs);

    bool isVisible() const { return m_visible; }
    const QString &reportPath() const { return m_reportPath; }
    // The user's edit of `pic2Text1`.
    void setReportPath(const QString &path) { m_reportPath = path; }
    ResultList &results() { return m_results; }
    const ResultList &results() const { return m_results; }

private:
    ResultList m_results;
    QString m_reportPath;
    QString m_journal;
    bool m_visible = false;
};

} // namespace pilo
