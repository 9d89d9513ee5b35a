/*
 * Keeps what the window needs after a run: its result lines, the journal for undoing it and
 * whether the list is visible. activate() has to come before writeReport(), which writes to the
 * path set there. runStarted() drops the previous journal, and undo() does nothing while there is
 * none.
 */
#include "resultpanel.h"

#include "dialogs.h"
#include "failuretext.h"
#include "mainstate.h"
#include "platformterms.h"
#include "systemreason.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

void ResultPanel::activate(const QString &apppath)
{
    m_visible = false;
    m_reportPath = joinPath(apppath, u"kekka.txt"_s);
}

void ResultPanel::runStarted(qint16 showdetail)
{
    m_journal.clear();
    // With the detail off, the earlier lines and noted files stay.
    if (showdetail == ShowDetail::on)
        m_results.clear();
}

void ResultPanel::runEnded(qint16 showdetail)
{
    if (showdetail == ShowDetail::on)
        m_visible = true;
}

Result<void> ResultPanel::writeReport(FileSystem &fs, Dialogs &dialogs)
{
    Result<void> written = m_results.writeReport(fs, m_reportPath);
    if (written)
        dialogs.message(u"出力しました"_s, u"Pilo"_s);
    else
        dialogs.message(m_reportPath + u"(ファイルに出力できませんでした: "_s
                            + systemReason(written.failure()) + u')',
                        u"Pilo"_s);
    return written;
}

} // namespace pilo

namespace pilo {

std::optional<UndoSummary> ResultPanel::undo(FileSystem &fs, Dialogs &dialogs)
{
    if (m_journal.isEmpty())
        return std::nullopt;
    if (dialogs.message(
            u"この変換のファイルを元に戻します（名前変更・移動は元の場所へ戻し、コピーは削除します。変換の後に変わったファイルはそのまま残します）。よろしいですか？"_s,
            u"確認"_s, MessageButtons::OkCancel)
        != MessageAnswer::Ok)
        return std::nullopt;
    // A list of its own, so that an undo that fails leaves the lines on show untouched.
    ResultList lines;
    const Result<UndoSummary> undone = undoRun(fs, m_journal, lines);
    if (!undone) {
        dialogs.message(
            u"変換の記録を読めません: %1 (%2)"_s.arg(m_journal, failureReason(undone.failure())),
            u"Pilo"_s);
        // The journal is still set here, so the undo can be tried again.
        return std::nullopt;
    }
    // Cleared even when some files were left, so one run is not undone twice.
    m_journal.clear();
    m_results.clear();
    for (const QString &line : lines.lines())
        m_results.add(line);
    dialogs.message(
        undone->everyFileRestored()
            ? u"元に戻しました（%1 ファイル）"_s.arg(undone->restored)
            : u"元に戻したファイル: %1、残したファイル: %2（結果の一覧を見てください）"_s
                  .arg(undone->restored)
                  .arg(undone->left),
        u"Pilo"_s);
    return *undone;
}

} // namespace pilo
