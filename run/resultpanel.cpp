#include "resultpanel.h"

#include "dialogs.h"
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
