#pragma once

#include "dialogs.h"

#include <array>
#include <optional>

namespace pilo {

// The boxes of one run: a box of a repeated kind is shown until the user ticks "以降も同じように
// 処理する" on one; that answer then stands for the rest of the run's boxes of its kind, which are
// not shown. Every other box is shown as it comes.
class RunDialogs : public Dialogs
{
public:
    explicit RunDialogs(Dialogs &shown)
        : m_shown(shown)
    {}

    MessageAnswer message(const QString &text, const QString &title,
                          MessageButtons buttons) override;
    RepeatedAnswer repeated(RepeatedBox kind, const QString &text, const QString &title) override;

private:
    Dialogs &m_shown;
    // The answer given for the rest, by kind.
    std::array<std::optional<MessageAnswer>, 3> m_given;
};

} // namespace pilo
