/*
 * Defines the sort-order words and the options for numbering and the time-stamp fallback; the
 * numbering options are listed and looked up through the same two constants, so their names cannot
 * drift apart.
 */
#include "commands.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString start = u"--start"_s;
const QString step = u"--step"_s;

} // namespace

const Word<SortOrder> sortOrderWords[3]
    = {{u"name"_s, SortOrder::Name}, {u"time"_s, SortOrder::Time}, {u"exif"_s, SortOrder::Exif}};

QList<Option> sequenceOptions()
{
    return {{start, u"開始値"_s, u"通し番号の開始値（既定は 0001）"_s},
            {step, u"増分"_s, u"通し番号の増分（既定は 001）"_s}};
}

SequenceBoxes sequenceBoxes(const Arguments &arguments)
{
    SequenceBoxes boxes;
    // The box's own initial value goes in as the fallback argument, so no default is repeated
    // here.
    boxes.tno = arguments.value(start, boxes.tno);
    boxes.tnoz = arguments.value(step, boxes.tnoz);
    return boxes;
}

Option fallbackOption()
{
    return {u"--fallback"_s, {}, u"日付を読めないファイルはタイムスタンプの日時で名付けます"_s};
}

} // namespace pilo::cli
