#pragma once

#include "dialogs.h"

#include <QList>
#include <QQueue>

#include <functional>
#include <optional>

namespace pilo::test {

// Message boxes for tests: records every box shown and answers from a script. With the script
// empty it answers the first button (OK or Yes). A box of a repeated kind has its check box
// "以降も同じように処理する" ticked as `forTheRest` says, unticked when it is empty. `onShow` lets
// a test look at the disk at the moment a box is shown.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString text;
        QString title;
        MessageButtons buttons;
        std::optional<RepeatedBox> kind; // for a box of a repeated kind
    };

    MessageAnswer message(const QString &text, const QString &title,
                          MessageButtons buttons) override;
    RepeatedAnswer repeated(RepeatedBox kind, const QString &text, const QString &title) override;

    QQueue<MessageAnswer> answers;
    QQueue<bool> forTheRest;
    QList<Shown> shown;
    std::function<void(const QString &text)> onShow;
};

} // namespace pilo::test
