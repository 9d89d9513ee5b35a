/*
 * Gives a name the spelling the run writes: with the cut on and LetterCase::Upper, "a.PMP" becomes
 * "a.jpg" and then "A.JPG". The cut looks at three characters, not at a dot.
 */
#include "writtenform.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

bool WrittenForm::switchesPmp(const QString &name) const
{
    return pmpCut && name.right(3).toLower() == u"pmp"_s;
}

QString WrittenForm::switched(const QString &name) const
{
    return switchesPmp(name) ? name.chopped(3) + u"jpg"_s : name;
}

QString WrittenForm::cased(const QString &name) const
{
    switch (letterCase) {
    case LetterCase::Unchanged:
        break;
    case LetterCase::Lower:
        return name.toLower();
    case LetterCase::Upper:
        return name.toUpper();
    }
    return name;
}

} // namespace pilo
