#pragma once

#include "dialogs.h"

namespace pilo::cli {

// The run's message boxes without a window: each is written to standard error and answered as
// the command line's options say. A repeated box is answered OK to go on (skip the file) or
// Cancel to stop, by its kind alone (its text holds paths, which may read like any box): a name
// clash as `onClash` says, an unreadable date or a failure as `onError` says. Of the other boxes
// only the confirmation of a move has OK and Cancel; it is answered OK.
class CliDialogs : public Dialogs
{
public:
    enum class Answer { Skip, Stop };

    CliDialogs(Answer onClash, Answer onError)
        : m_onClash(onClash)
        , m_onError(onError)
    {}

    MessageAnswer message(const QString &text, const QString &title,
                          MessageButtons buttons) override;
    // Written and answered as `message` answers it; the answer stands for this box alone, so
    // that every box of a run is written.
    RepeatedAnswer repeated(RepeatedBox kind, const QString &text, const QString &title) override;

private:
    Answer m_onClash;
    Answer m_onError;
};

} // namespace pilo::cli
