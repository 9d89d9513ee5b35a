#pragma once

#include <QString>

namespace pilo {

// The case option of the run: `OpM1` "無", `OpM2` "小", `OpM3` "大".
enum class LetterCase { Unchanged, Lower, Upper };

// How the run writes a new name: the PMP switch of the box "PMPカット", then the case option.
// The free-name search tests each candidate in this form, so that the number it finds is free
// under the name the run writes, also on a volume that keeps letter case.
struct WrittenForm
{
    bool pmpCut = false;
    LetterCase letterCase = LetterCase::Unchanged;

    // True when the run switches `name` to a JPEG name: the cut is on and its last three
    // characters are "pmp" in any case.
    bool switchesPmp(const QString &name) const;
    // `name` with "pmp" at its end replaced by "jpg" when it switches, else unchanged.
    QString switched(const QString &name) const;
    // `name` lower- or upper-cased as the case option says.
    QString cased(const QString &name) const;
    // `name` as the run writes it: switched, then cased.
    QString apply(const QString &name) const { return cased(switched(name)); }

    bool operator==(const WrittenForm &) const = default;
};

} // namespace pilo
