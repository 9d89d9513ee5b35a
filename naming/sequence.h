#pragma once

#include "mainstate.h"
#include "writtenform.h"

#include <QString>

namespace pilo {

class FileSystem;
class FolderNames;

// The texts of the main window's sequence boxes: the start value `Tno` and the step `Tnoz`.
struct SequenceBoxes
{
    QString tno = QStringLiteral("0001");
    QString tnoz = QStringLiteral("001");
};

// Fills the number placeholder between `namehead` and `nametail` with the first number of `max`
// digits (1 to 4), counted from the start by the step, whose name is free in `destdir`; sets
// `seqtext` and `newname`. Each candidate is looked up in the form `form` writes it; `newname`
// keeps the spelling of the format. With `names`, the index of the destination folders answers
// the lookups, and a search made before goes on where it ended.
void toushino(MainState &state, FileSystem &fs, qint16 max, const SequenceBoxes &boxes,
              const WrittenForm &form = {}, FolderNames *names = nullptr);

} // namespace pilo
