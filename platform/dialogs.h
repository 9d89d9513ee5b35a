#pragma once

#include <QString>

namespace pilo {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// The kinds of box that a run shows once for each of many files, and that the user may answer
// once for the rest of the run's boxes of the same kind.
enum class RepeatedBox { Clash, Failure, UnreadableDate };

// The answer to a box of a repeated kind, and whether the user ticked "以降も同じように処理する".
struct RepeatedAnswer
{
    MessageAnswer answer = MessageAnswer::Cancel;
    bool forTheRest = false;
};

// The check box under the text of a repeated box.
inline const QString sameForTheRest = QStringLiteral(u"以降も同じように処理する");

// Modal message boxes. Escape and the close box answer Cancel (No for Yes/No boxes).
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual MessageAnswer message(const QString &text, const QString &title,
                                  MessageButtons buttons = MessageButtons::Ok)
        = 0;
    // A box with OK and Cancel of the kind `kind`, with the check box `sameForTheRest` under the
    // text, unticked. Escape and the close box answer Cancel, with the check box as it is.
    virtual RepeatedAnswer repeated(RepeatedBox kind, const QString &text, const QString &title)
        = 0;
};

} // namespace pilo
