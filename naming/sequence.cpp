#include "sequence.h"

#include "foldernames.h"
#include "namelookup.h"
#include "numbervalue.h"
#include "shots.h"

#include <QSet>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <optional>

namespace pilo {

namespace {

// The number `n` as "0000" followed by its decimal text, cut to the last `digits` characters: a
// minus sign stays inside the cut (-5 with two digits is "-5").
QString numberText(int n, int digits)
{
    char16_t text[16];
    qsizetype end = 16, at = end;
    unsigned magnitude = n < 0 ? 0u - unsigned(n) : unsigned(n);
    do {
        text[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0)
        text[--at] = u'-';
    for (int i = 0; i < 4; ++i)
        text[--at] = u'0';
    return QString(reinterpret_cast<const QChar *>(text + end - digits), digits);
}

} // namespace

void toushino(MainState &state, FileSystem &fs, qint16 max, const SequenceBoxes &boxes,
              const WrittenForm &form, FolderNames *names)
{
    const int digits = qBound(1, int(max), 4);
    int limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;

    const int step = numberValue(boxes.tnoz);
    int n = numberValue(boxes.tno);
    if (n > limit - 1)
        n = 1; // a start that does not fit the digits counts from 1, not from 0
    // The other files of a shot take the same number under their own extensions: a candidate
    // is free only when it is free under every one of them.
    QStringList otherTails;
    if (state.dirmode == 0 && !state.shotexts.isEmpty()) {
        const qsizetype own = nameExtension(state.curname).size();
        const QString beforeExtension
            = state.nametail.chopped(std::min(own, state.nametail.size()));
        for (const QString &extension : state.shotexts)
            otherTails << beforeExtension + extension;
    }
    FolderNames::Resume *memo = nullptr;
    if (names) {
        memo = &names->memo(
            {state.destdir, state.namehead, state.nametail, digits, n, step, form, otherTails});
        if (const std::optional<int> resume = names->resumeAt(*memo))
            n = *resume;
    }
    QString candidate;
    int reached = n;
    // Below zero the cut texts come round again and again ("-10" cut to two digits is "10"), so a
    // count that walks down the 16-bit range meets each taken name many times: each number text
    // is then looked up once. A count upwards from zero never repeats and keeps no set.
    const bool mayRepeat = step < 0 || n < 0;
    QSet<QString> passed;
    for (;;) {
        // Zero-filled on the left and cut to the digit count; a minus sign stays inside the cut.
        state.seqtext = numberText(n, digits);
        candidate.resize(0);
        candidate.reserve(state.namehead.size() + digits + state.nametail.size());
        candidate.append(state.namehead).append(state.seqtext).append(state.nametail);
        reached = n;
        n += step;
        if (n >= limit)
            break; // the digits ran out: the name stands and the transfer reports the clash
        if (!mayRepeat || !passed.contains(state.seqtext)) {
            const auto taken = [&](const QString &name) {
                const QString written = form.apply(name);
                return names ? names->taken(state.destdir, written)
                             : nameTaken(fs, state.destdir, written);
            };
            if (!taken(candidate)
                && std::none_of(otherTails.cbegin(), otherTails.cend(), [&](const QString &tail) {
                       return taken(state.namehead + state.seqtext + tail);
                   }))
                break;
            if (mayRepeat)
                passed.insert(state.seqtext);
        }
        // Without a step the same name would come back for ever, and below the 16-bit range the
        // count cannot go on: either way the name stands as when the digits run out.
        if (step == 0 || n < std::numeric_limits<qint16>::min())
            break;
    }
    if (memo)
        names->ended(*memo, reached);
    state.newname = candidate;
}

} // namespace pilo
