#include "writtenform.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

bool WrittenForm::switchesPmp(const QString &name) const
{
    return pmpCut && name.right(3).toLower() == u"pmp"_s;
}

QString WrittenForm::apply(const QString &name) const
{
    QString written = name;
    if (switchesPmp(written))
        written = written.chopped(3) + u"jpg"_s;
    switch (letterCase) {
    case LetterCase::Unchanged:
        break;
    case LetterCase::Lower:
        written = written.toLower();
        break;
    case LetterCase::Upper:
        written = written.toUpper();
        break;
    }
    return written;
}

} // namespace pilo
