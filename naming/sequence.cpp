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

// The number `n` as "0000" followed by its decimal text, cut to the last `digits` characters,
// written into `text`: a minus sign stays inside the cut (-5 with two digits is "-5").
void writeNumberText(QString &text, int n, int digits)
{
    char16_t written[16];
    qsizetype end = 16, at = end;
    unsigned magnitude = n < 0 ? 0u - unsigned(n) : unsigned(n);
    do {
        written[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0)
        written[--at] = u'-';
    for (int i = 0; i < 4; ++i)
        written[--at] = u'0';
    // In place: the text of the last candidate is mostly held by nothing else.
    text.resize(digits);
    std::copy_n(written + end - digits, digits, reinterpret_cast<char16_t *>(text.data()));
}

// The value of a sequence box's text. Every file a run names reads the same two boxes, so the text
// read last and its value are kept (on each thread, one memo for each box).
struct BoxValue
{
    std::optional<QString> text;
    int value = 0;

    int of(const QString &box)
    {
        if (!text || (!box.isSharedWith(*text) && box != *text)) {
            value = numberValue(box);
            text = box;
        }
        return value;
    }
};

} // namespace

void toushino(MainState &state, FileSystem &fs, qint16 max, const SequenceBoxes &boxes,
              const WrittenForm &form, FolderNames *names)
{
    const int digits = qBound(1, int(max), 4);
    int limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;

    thread_local BoxValue startValue;
    thread_local BoxValue stepValue;
    const int step = stepValue.of(boxes.tnoz);
    int n = startValue.of(boxes.tno);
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
    // Built where the name is left, in the room the text before it held: the text around the
    // number once, the number for each candidate.
    QString &candidate = state.newname;
    const qsizetype head = state.namehead.size();
    candidate.resize(head + digits + state.nametail.size());
    const auto text = [&candidate] {
        // A look-up may have kept a copy of the last candidate: this one is written apart.
        return reinterpret_cast<char16_t *>(candidate.data());
    };
    std::copy_n(state.namehead.utf16(), head, text());
    std::copy_n(state.nametail.utf16(), state.nametail.size(), text() + head + digits);
    int reached = n;
    // Below zero the cut texts come round again and again ("-10" cut to two digits is "10"), so a
    // count that walks down the 16-bit range meets each taken name many times: each number text
    // is then looked up once. A count upwards from zero never repeats and keeps no set.
    const bool mayRepeat = step < 0 || n < 0;
    QSet<QString> passed;
    for (;;) {
        // Zero-filled on the left and cut to the digit count; a minus sign stays inside the cut.
        writeNumberText(state.seqtext, n, digits);
        std::copy_n(state.seqtext.utf16(), digits, text() + head);
        reached = n;
        n += step;
        if (n >= limit)
            break; // the digits ran out: the name stands and the transfer reports the clash
        if (!mayRepeat || !passed.contains(state.seqtext)) {
            const auto taken = [&](const QString &name) {
                // Mostly written as it is: no copy made of it then.
                const bool asItIs = form == WrittenForm{};
                const QString written = asItIs ? QString() : form.apply(name);
                const QString &lookedUp = asItIs ? name : written;
                return names ? names->taken(state.destdir, lookedUp)
                             : nameTaken(fs, state.destdir, lookedUp);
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
}

} // namespace pilo
