#include "sequence.h"

#include "foldernames.h"
#include "namelookup.h"
#include "numbervalue.h"

#include <QtGlobal>

#include <limits>
#include <optional>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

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
    std::optional<FolderNames::Search> search;
    if (names) {
        search = FolderNames::Search{state.destdir, state.namehead, state.nametail, digits, n, step,
                                     form};
        if (const std::optional<int> resume = names->resumeAt(*search))
            n = *resume;
    }
    QString candidate;
    int reached = n;
    for (;;) {
        // Zero-filled on the left and cut to the digit count; a minus sign stays inside the cut.
        state.seqtext = (u"0000"_s + QString::number(n)).right(digits);
        candidate = state.namehead + state.seqtext + state.nametail;
        reached = n;
        n += step;
        if (n >= limit)
            break; // the digits ran out: the name stands and the transfer reports the clash
        const QString written = form.apply(candidate);
        if (!(names ? names->taken(state.destdir, written) : nameTaken(fs, state.destdir, written)))
            break;
        // Without a step the same name would come back for ever, and below the 16-bit range the
        // count cannot go on: either way the name stands as when the digits run out.
        if (step == 0 || n < std::numeric_limits<qint16>::min())
            break;
    }
    if (search)
        names->ended(*search, reached);
    state.newname = candidate;
}

} // namespace pilo
