#include "filenaming.h"

#include "controlcharacters.h"
#include "filedate.h"
#include "filesystem.h"
#include "nameformat.h"
#include "platformterms.h"
#include "shots.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

// The readers give their dates by the codes the main window keeps.
static_assert(qint16(DateSource::exif) == DateSrc::exif
              && qint16(DateSource::noDate) == DateSrc::noDate
              && qint16(DateSource::timeStamp) == DateSrc::timeStamp
              && qint16(DateSource::pmpHeader) == DateSrc::pmpHeader
              && qint16(DateSource::dateText) == DateSrc::dateText
              && qint16(DateSource::movie) == DateSrc::movie);
static_assert(qint16(ReadStatus::ok) == ReadErr::ok && qint16(ReadStatus::noDate) == ReadErr::noDate
              && qint16(ReadStatus::noDateTag) == ReadErr::noDateTag
              && qint16(ReadStatus::badYear) == ReadErr::badYear);

namespace {

// The form every time-stamp text takes: zero-padded from the year down to the second.
const QString timeTextFormat = u"yyyy/MM/dd HH:mm:ss"_s;

// The last modification of `srcpath` (local time); invalid when it cannot be read.
QDateTime modifiedTime(const MainState &ms, FileSystem &fs, DateMemo *memo)
{
    if (memo && memo->modified)
        return *memo->modified;
    const Result<EntryInfo> info = fs.entryInfo(ms.srcpath);
    const QDateTime modified = info ? info->modified : QDateTime();
    if (memo)
        memo->modified = modified;
    return modified;
}

// The date dispatch on `srcpath`, or what it gave for this file before, copied into the three
// fields the naming goes on with, the clock shift added. The memo keeps the date as read.
void readDate(MainState &ms, FileSystem &fs, DateMemo *memo, const ClockShift &shift)
{
    // A file that cannot be opened or read counts as one without a date, which the naming
    // reports as such.
    FileDate read;
    const FileDate *date = &read;
    if (memo && memo->dispatch)
        date = &*memo->dispatch;
    else if (memo && memo->folder)
        read = readFileDate(*memo->folder, ms.curname);
    else
        read = readFileDate(fs, ms.srcpath);
    ms.datesrc = qint16(date->source);
    ms.readerr = qint16(date->status);
    ms.dtstamp = date->stamp;
    if (!shift.isNone()) {
        FileDate shifted = *date;
        if (shift.applyTo(shifted)) {
            ms.dtstamp = shifted.stamp;
            ms.dtshift = shift.text();
        }
    }
    if (memo && !memo->dispatch)
        memo->dispatch = std::move(read);
}

// Takes the date parts from the file's last modification (local time). A time stamp that cannot
// be read leaves the file without a date.
void takeTimeStamp(MainState &ms, FileSystem &fs, QString &text2, DateMemo *memo)
{
    const QDateTime t = modifiedTime(ms, fs, memo);
    ms.dtshift.clear();
    if (!t.isValid()) {
        ms.datesrc = DateSrc::noDate;
        // Not "no Exif information": the file itself could not be dated.
        ms.readerr = ReadErr::noDateTag;
        return;
    }
    ms.dtyear = QString::number(t.date().year()).rightJustified(4, u'0');
    const auto two = [](int value) {
        return QString::number(value).rightJustified(2, u'0');
    };
    ms.dtmonth = two(t.date().month());
    ms.dtday = two(t.date().day());
    ms.dthour = two(t.time().hour());
    ms.dtmin = two(t.time().minute());
    ms.dtsec = two(t.time().second());
    text2 = u"Time情報 = "_s + t.toString(timeTextFormat);
    ms.datesrc = DateSrc::timeStamp;
}

// Whether `path` is what joinPath() makes of `folder` and `name`.
bool isJoinedPath(const QString &path, const QString &folder, const QString &name)
{
    // A folder without its separator, the usual case, is looked at piece by piece; any other
    // is joined to be sure.
    if (folder.isEmpty() || folder.endsWith(pathSeparator))
        return path == joinPath(folder, name);
    return path.size() == folder.size() + 1 + name.size() && path[folder.size()] == pathSeparator
           && path.startsWith(folder) && path.endsWith(name);
}

// True when a file of exactly `name`, letter case included, is in `folder`. A volume that ignores
// letter case finds a name that differs only in case too; that is no clash, so the folder is
// asked how it spells what it found.
bool holdsExactly(FileSystem &fs, const QString &folder, const QString &name)
{
    if (!fs.entryInfo(folder + name))
        return false;
    const Result<QList<EntryInfo>> entries = fs.listFolder(folder);
    if (!entries)
        return true;
    for (const EntryInfo &entry : *entries) {
        if (entry.name == name)
            return true;
    }
    return false;
}

} // namespace

void fileinfo(MainState &ms, FileSystem &fs, const QString &entry, const NamingControls &controls,
              QString &text2, DateMemo *memo, FolderNames *names, NamingDepth depth)
{
    if (depth == NamingDepth::NameOnly) {
        fnkime(ms, fs, controls.format, controls.boxes, controls.form, names);
        return;
    }
    // The memo of this file holds its path already, made when its date was read ahead.
    if (memo && isJoinedPath(memo->path, ms.curdir, entry)) {
        ms.srcpath = memo->path;
    } else {
        ms.srcpath = joinPath(ms.curdir, entry);
        if (memo)
            *memo = DateMemo{ms.srcpath, memo->folder, {}, {}};
    }
    ms.curname = entry;
    ms.datesrc = DateSrc::exif;
    ms.dtshift.clear();
    // Whether the format holds the time-stamp token tells where the date comes from. The name is
    // expanded once the date parts are settled: with this file's date, or with those the previous
    // file left when this one has none.
    ms.stampmark = holdsTimeStampToken(controls.format) ? StampMark::timeStamp : StampMark::none;
    text2 = u" "_s;
    if (ms.stampmark == StampMark::timeStamp) {
        takeTimeStamp(ms, fs, text2, memo);
    } else {
        readDate(ms, fs, memo, controls.shift);
        if (ms.readerr == ReadErr::ok) {
            ms.setDateParts(ms.dtstamp);
            const QString prefix = ms.datesrc == DateSrc::pmpHeader  ? u"pmp 情報 = "_s
                                   : ms.datesrc == DateSrc::dateText ? u"jpg 情報 = "_s
                                   : ms.datesrc == DateSrc::movie    ? u"Movie情報 = "_s
                                                                     : u"Exif情報 = "_s;
            text2 = concatenated(prefix, ms.dtstamp);
            if (!ms.dtshift.isEmpty())
                text2 += u'(' + ms.dtshift + u')';
        }
        if (ms.datesrc == DateSrc::noDate && ms.exiffallback == 1)
            takeTimeStamp(ms, fs, text2, memo);
    }
    if (depth == NamingDepth::Name)
        fnkime(ms, fs, controls.format, controls.boxes, controls.form, names);
}

namespace {

// Whether the memo's folder is the one the folder format `format` names for the file of `ms`.
bool sameFolder(const DestdirMemo &memo, const MainState &ms, const NamingControls &controls)
{
    const auto differs = [&memo](unsigned part, const QString &now, const QString &then) {
        return (memo.parts & part) != 0 && now != then;
    };
    return memo.valid && controls.folderBase == memo.base && ms.curdir == memo.curdir
           && !differs(FormatParts::year, ms.dtyear, memo.year)
           && !differs(FormatParts::month, ms.dtmonth, memo.month)
           && !differs(FormatParts::day, ms.dtday, memo.day)
           && !differs(FormatParts::hour, ms.dthour, memo.hour)
           && !differs(FormatParts::minute, ms.dtmin, memo.min)
           && !differs(FormatParts::second, ms.dtsec, memo.sec)
           && !differs(FormatParts::oldName, ms.curname, memo.curname);
}

void remember(DestdirMemo &memo, const MainState &ms, const NamingControls &controls,
              const std::optional<QString> &bad)
{
    const auto part = [&memo](unsigned bit, const QString &now) {
        return (memo.parts & bit) != 0 ? now : QString();
    };
    memo.base = controls.folderBase;
    memo.curdir = ms.curdir;
    memo.year = part(FormatParts::year, ms.dtyear);
    memo.month = part(FormatParts::month, ms.dtmonth);
    memo.day = part(FormatParts::day, ms.dtday);
    memo.hour = part(FormatParts::hour, ms.dthour);
    memo.min = part(FormatParts::minute, ms.dtmin);
    memo.sec = part(FormatParts::second, ms.dtsec);
    memo.curname = part(FormatParts::oldName, ms.curname);
    memo.destdir = ms.destdir;
    memo.bad = bad;
    memo.valid = true;
}

} // namespace

std::optional<QString> setDestdir(MainState &ms, FileSystem &fs, const NamingControls &controls,
                                  FolderNames *names, DestdirMemo *memo)
{
    if (memo && controls.folderFormat) {
        const QString &format = *controls.folderFormat;
        if (!memo->format || (!format.isSharedWith(*memo->format) && format != *memo->format)) {
            *memo = DestdirMemo{};
            memo->format = format;
            memo->parts = formatParts(format);
        }
        // A numbered folder is looked up on the disk each time.
        if ((memo->parts & FormatParts::number) != 0) {
            memo = nullptr;
        } else if (sameFolder(*memo, ms, controls)) {
            // As the expansion leaves them.
            ms.stampmark = (memo->parts & FormatParts::timeStamp) != 0 ? StampMark::timeStamp
                                                                       : StampMark::none;
            ms.dirmode = 0;
            ms.destdir = memo->destdir;
            return memo->bad;
        }
    }
    if (!controls.folderFormat) {
        // The folder of the file before, mostly.
        if (memo && memo->valid && !memo->format && ms.curdir == memo->curdir) {
            ms.destdir = memo->destdir;
            return std::nullopt;
        }
        ms.destdir = folderWithSeparator(ms.curdir);
        if (memo) {
            *memo = DestdirMemo{};
            memo->curdir = ms.curdir;
            memo->destdir = ms.destdir;
            memo->valid = true;
        }
        return std::nullopt;
    }
    ms.destdir = folderWithSeparator(ms.curdir);
    const QString kept = ms.newname;
    ms.dirmode = 1;
    fnkime(ms, fs, *controls.folderFormat, controls.boxes, {}, names);
    QString folder = ms.newname;
    const std::optional<QString> bad = badFolderParts(folder);
    if (!folder.startsWith(pathSeparator))
        folder = joinPath(controls.folderBase.isEmpty() ? ms.curdir : controls.folderBase, folder);
    ms.destdir = folder.endsWith(pathSeparator) ? folder : folder + pathSeparator;
    ms.newname = kept;
    ms.dirmode = 0;
    if (memo)
        remember(*memo, ms, controls, bad);
    return bad;
}

std::optional<QString> badFileName(QStringView name)
{
    if (name.contains(pathSeparator))
        return u"ファイル名に「/」は使えません"_s;
    // Asked of every name a run gives: with no separator the name is one part.
    if (holdsControlCharacter(name) || name == u"." || name == u"..")
        return badFolderParts(name);
    return std::nullopt;
}

std::optional<QString> badFolderParts(QStringView folder)
{
    // A control character (NUL among them) would cut the name short on the disk, or split the
    // lines of the report; "." and ".." would lead out of the folder meant.
    // One look at each character, for every folder and file a run names: a part between
    // separators is "." or ".." when it holds one or two characters, dots alone.
    bool dotParts = false;
    bool dotsAlone = true; // the part so far holds nothing but dots
    qsizetype partStart = 0;
    const char16_t *const text = folder.utf16();
    for (qsizetype i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || text[i] == pathSeparator) {
            const qsizetype length = i - partStart;
            if (dotsAlone && (length == 1 || length == 2))
                dotParts = true;
            partStart = i + 1;
            dotsAlone = true;
            continue;
        }
        if (isControlCharacter(text[i]))
            return u"名前に制御文字は使えません"_s;
        if (text[i] != u'.')
            dotsAlone = false;
    }
    if (dotParts)
        return u"名前を「.」や「..」にはできません"_s;
    return std::nullopt;
}

namespace {

// The file of `shot` whose date names it: the first of the best date source (shotDateRank()),
// each file's date read into its memo.
qsizetype datingFile(MainState &ms, FileSystem &fs, const Shot &shot,
                     const NamingControls &controls, QList<DateMemo> &memos)
{
    qsizetype best = 0;
    int bestRank = 0;
    QString text2;
    memos.resize(shot.files.size());
    for (qsizetype i = 0; i < shot.files.size(); ++i) {
        fileinfo(ms, fs, shot.files[i], controls, text2, &memos[i], nullptr, NamingDepth::DateOnly);
        const int rank = shotDateRank(ms.datesrc);
        if (i == 0 || rank < bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

} // namespace

void flclick(MainState &ms, FileSystem &fs, const std::optional<QString> &currentEntry,
             const NamingControls &controls, PreviewTexts &texts, const Shot &shot)
{
    if (!currentEntry)
        return;
    // A shot is named by the file that dates it, under a number free for all its extensions; the
    // entry takes that name with its own extension.
    QList<DateMemo> memos(1);
    QString named = *currentEntry;
    if (!shot.alone() && shot.files.contains(*currentEntry)) {
        const qsizetype dating = datingFile(ms, fs, shot, controls, memos);
        named = shot.files[dating];
        memos = {memos[dating]};
        for (const QString &file : shot.files + shot.sidecars) {
            if (file != named)
                ms.shotexts << nameExtension(file);
        }
    }
    // The number must be free in the folder the file goes to, which may depend on the file's
    // date: name it in the current folder first, then again once the folder is known.
    ms.destdir = folderWithSeparator(ms.curdir);
    fileinfo(ms, fs, named, controls, texts.text2, &memos[0]);
    const QString firstFolder = ms.destdir;
    const std::optional<QString> badFolder = setDestdir(ms, fs, controls);
    if (ms.destdir != firstFolder)
        fileinfo(ms, fs, named, controls, texts.text2, &memos[0]);
    if (named != *currentEntry) {
        ms.newname = ms.newname.chopped(nameExtension(named).size()) + nameExtension(*currentEntry);
        ms.curname = *currentEntry;
        ms.srcpath = joinPath(ms.curdir, *currentEntry);
    }
    ms.shotexts.clear();

    texts.text3 = ms.destdir + ms.newname;
    if (ms.datesrc == DateSrc::noDate) {
        texts.text2 = ms.readerr == ReadErr::noDate ? u"Exif情報が見つかりません"_s
                                                    : u"日付情報が見つかりません"_s;
        texts.text3 = u"Error"_s;
    } else if (badFolder || badFileName(controls.form.apply(ms.newname))) {
        // The run would not make that name: it reports the file instead.
        texts.text3 = u"Error"_s;
    } else {
        if (holdsExactly(fs, ms.destdir, controls.form.apply(ms.newname))) {
            texts.text1 = u"**"_s + ms.curname;
            texts.text3 = u"Error"_s;
            return;
        }
    }
    texts.text1 = ms.curname;
}

} // namespace pilo
