/*
 * Makes a font for Japanese text, searching the installed families on the first call and keeping
 * the family found for later ones.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

QFont japaneseFont(qreal pointSize, bool bold)
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString &wanted :
             {u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s}) {
            if (families.contains(wanted))
                return wanted;
        }
        // With none of those four installed, Qt's first family for Japanese is taken; without one,
        // the default family stays.
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        return japanese.isEmpty() ? QString() : japanese.first();
    }();
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace pilo
