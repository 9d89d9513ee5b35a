#pragma once

#include "dialogs.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace pilo::test {

// Message boxes for tests: records every box shown and answers from a script. With the script
// empty it answers the first button (OK or Yes). `onShow` lets a test look at the disk at the
// moment a box is shown.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString text;
        QString title;
        MessageButtons buttons;
    };

    MessageAnswer message(const QString &text, const QString &title,
                          MessageButtons buttons) override;

    QQueue<MessageAnswer> answers;
    QList<Shown> shown;
    std::function<void(const QString &text)> onShow;
};

} // namespace pilo::test
