#include "settingsfile.h"

#include "fileactions.h"
#include "platformterms.h"
#include "textcodec.h"

#include <algorithm>
#include <utility>

namespace pilo::SettingsFile {

using namespace Qt::Literals::StringLiterals;

namespace {

// Settings and legacy files hold a few dozen short lines; anything far larger is no such file,
// and reading it whole could exhaust the memory.
constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

constexpr char16_t header[] = u"[Pilo Ver.1 Data]";

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Cuts a decoded text into fields. A line end always ends a field, also inside double quotes, so
// that an unbalanced quote cannot swallow the rest of the file. Quotes group only when they open
// a field; inside them a doubled quote stands for one. Blanks belong to the value. A line with
// nothing on it gives no field, a comma always ends one (even an empty one).
QStringList splitFields(const QString &text)
{
    QStringList fields;
    QString field;
    bool fieldStart = true;
    bool lineHasField = false;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (isLineEnd(c)) {
            if (lineHasField)
                fields.append(field);
            field.clear();
            fieldStart = true;
            lineHasField = false;
            i += (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
            continue;
        }
        lineHasField = true;
        if (c == u',') {
            fields.append(field);
            field.clear();
            fieldStart = true;
            ++i;
            continue;
        }
        if (c == u'"' && fieldStart) {
            fieldStart = false;
            ++i;
            while (i < n && !isLineEnd(text.at(i))) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i; // the closing quote
                    break;
                }
                field.append(text.at(i));
                ++i;
            }
            continue;
        }
        fieldStart = false;
        field.append(c);
        ++i;
    }
    if (lineHasField)
        fields.append(field);
    return fields;
}

QString noConverterText()
{
    return u"CP932（Shift_JIS）の文字コード変換がこのシステムにありません。"_s;
}

bool holdsLineBreak(const QString &value)
{
    return value.contains(u'\r') || value.contains(u'\n');
}

// The caption under which the settings window shows the value of an item.
QString itemCaption(QStringView key)
{
    if (key == u"D")
        return u"初期フォルダ"_s;
    if (key == u"J")
        return u"FilePattern"_s;
    if (key == u"V")
        return u"呼び出しプログラム"_s;
    if (key == u"F")
        return u"ファイル名変換フォーマット"_s;
    if (key == u"M")
        return u"Copy先フォルダ名フォーマット"_s;
    return u"Copy先フォルダのデフォルト値"_s;
}

int sortKeyOf(QStringView digit)
{
    if (digit == u"1")
        return 1;
    if (digit == u"2")
        return 2;
    return 3;
}

// The steps after either reading of the settings window: the default folder format when no
// folder format was read, then the remembered default selected in the folder formats. Every
// equal entry is selected in turn, so the last one stays selected.
void finishSettingsWindow(SettingsWindowValues &values, bool folderFormatRead,
                          const QString &rememberedDefault, const QString &homeFolder)
{
    if (!folderFormatRead)
        values.folderFormats.append(defaultFolderFormat(homeFolder));
    if (rememberedDefault.isEmpty())
        return;
    for (qsizetype i = 0; i < values.folderFormats.size(); ++i) {
        if (values.folderFormats.at(i) == rememberedDefault) {
            values.folderFormatIndex = static_cast<int>(i);
            values.defaultFolderFormat = rememberedDefault;
        }
    }
}

// One line of the file. A line holding a comma or opening with a double quote goes in quotes,
// its own quotes doubled, so that the field reader gives it back whole.
QString fileLine(const QString &line)
{
    if (!line.contains(u',') && !line.startsWith(u'"'))
        return line + u"\r\n"_s;
    QString escaped = line;
    escaped.replace(u"\""_s, u"\"\""_s);
    return u'"' + escaped + u"\"\r\n"_s;
}

// A file-name format as its F line holds it: a separator in a file name would make it a folder,
// so "\" and this platform's "/" are both written as "@".
QString fileFormatLine(const QString &format)
{
    QString line = format;
    line.replace(u'\\', u'@');
    line.replace(pathSeparator, u'@');
    return u'F' + line;
}

Result<void> writeText(FileSystem &fs, const QString &apppath, const QString &text)
{
    const Result<QByteArray> bytes = TextCodec::encodeFile(text);
    if (!bytes)
        return Failure{bytes.failure().kind, path(apppath), {}, noConverterText()};
    return FileActions::writeReplacing(fs, path(apppath), *bytes);
}

} // namespace

QString path(const QString &apppath)
{
    return joinPath(apppath, QStringView(fileName).toString());
}

Result<QStringList> fieldsOf(const QByteArray &bytes)
{
    const Result<QString> text = TextCodec::decodeFile(bytes);
    if (!text)
        return Failure{text.failure().kind, {}, {}, noConverterText()};
    return splitFields(*text);
}

Result<QStringList> readFields(FileSystem &fs, const QString &path)
{
    const Result<QByteArray> bytes = FileActions::readAll(fs, path, maxFileBytes);
    if (!bytes)
        return bytes.failure();
    Result<QStringList> fields = fieldsOf(*bytes);
    if (!fields)
        return Failure{fields.failure().kind, path, {}, fields.failure().reason};
    return fields;
}

QList<SettingsItem> mainItemsOf(const QStringList &fields)
{
    // The keys in the order the main window's reader tests them; of the Z items only Z1 acts.
    static const QStringList keys
        = {u"J"_s, u"V"_s, u"C"_s, u"S"_s, u"Z1"_s, u"T"_s, u"H"_s, u"F"_s, u"M"_s, u"D"_s, u"E"_s};
    QList<SettingsItem> items;
    for (const QString &item : fields) {
        if (item.startsWith(u'['))
            continue;
        for (const QString &key : keys) {
            if (item.startsWith(key)) {
                items.append({key, item.mid(key.size())});
                break;
            }
        }
    }
    return items;
}

MainWindowValues applyMainItems(const QList<SettingsItem> &items, MainState &state)
{
    MainWindowValues values;
    for (const SettingsItem &item : items) {
        const QChar second = item.value.isEmpty() ? QChar() : item.value.front();
        if (item.key == u"J")
            values.filePattern = item.value;
        else if (item.key == u"V")
            state.viewer = item.value;
        else if (item.key == u"C")
            values.copyMode = second == u'1';
        else if (item.key == u"S")
            values.sortKey = sortKeyOf(QStringView(item.value).left(1));
        else if (item.key == u"Z1")
            state.selectall = 1;
        else if (item.key == u"T")
            state.exiffallback = second == u'1' ? 1 : 5;
        else if (item.key == u"H")
            state.showdetail = second == u'1' ? ShowDetail::on : ShowDetail::off;
        else if (item.key == u"F")
            values.fileFormats.append(item.value);
        else if (item.key == u"M")
            values.folderFormats.append(item.value);
        else if (item.key == u"D")
            values.initialFolder = item.value;
        else if (item.key == u"E")
            values.defaultFolderFormat = item.value;
    }
    return values;
}

Result<QList<SettingsItem>> readMainItems(FileSystem &fs, const QString &path)
{
    const Result<QStringList> fields = readFields(fs, path);
    if (!fields)
        return fields.failure();
    return mainItemsOf(*fields);
}

void fillSettingsWindow(const QStringList &fields, const QString &homeFolder,
                        SettingsWindowValues &values)
{
    bool folderFormatRead = false;
    QString rememberedDefault;
    for (const QString &item : fields) {
        if (item.startsWith(u'['))
            continue;
        const QString rest = item.mid(1);
        if (item.startsWith(u'J')) {
            values.filePattern = rest;
        } else if (item.startsWith(u'V')) {
            values.viewer = rest;
        } else if (item.startsWith(u'C')) {
            values.copyMode = rest.startsWith(u'1');
        } else if (item.startsWith(u'S')) {
            values.sortKey = sortKeyOf(QStringView(rest).left(1));
        } else if (item.startsWith(u"Z1")) {
            values.selectAll = true;
        } else if (item.startsWith(u"H1")) {
            values.showDetail = true;
        } else if (item.startsWith(u"T1")) {
            values.timeFallback = true;
        } else if (item.startsWith(u'F')) {
            values.fileFormats.append(rest);
        } else if (item.startsWith(u'M')) {
            values.folderFormats.append(rest);
            folderFormatRead = true;
        } else if (item.startsWith(u'D')) {
            values.initialFolder = rest;
        } else if (item.startsWith(u'E')) {
            rememberedDefault = rest;
        }
    }
    finishSettingsWindow(values, folderFormatRead, rememberedDefault, homeFolder);
}

Result<void> readIntoSettingsWindow(FileSystem &fs, const QString &path, const QString &homeFolder,
                                    SettingsWindowValues &values)
{
    const Result<QStringList> fields = readFields(fs, path);
    fillSettingsWindow(fields ? *fields : QStringList(), homeFolder, values);
    if (!fields)
        return fields.failure();
    return Result<void>::success();
}

void fillFromLegacyData(const QStringList &items, const QString &homeFolder,
                        SettingsWindowValues &values)
{
    if (!items.isEmpty())
        values.initialFolder = items.first();
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QString &item = items.at(i);
        if (!item.startsWith(u'@')) {
            values.fileFormats.append(item);
            continue;
        }
        const QStringView key = QStringView(item).mid(1, 1);
        const QString rest = item.mid(2);
        if (key == u"J")
            values.filePattern = rest;
        else if (key == u"V")
            values.viewer = rest;
        else if (key == u"C")
            values.copyMode = rest.startsWith(u'1');
        else if (key == u"S")
            values.sortKey = sortKeyOf(QStringView(rest).left(1));
        else if (key == u"Z" && rest.startsWith(u'1'))
            values.selectAll = true;
    }
    finishSettingsWindow(values, false, QString(), homeFolder);
}

Result<void> importLegacyData(FileSystem &fs, const QString &path, const QString &homeFolder,
                              SettingsWindowValues &values)
{
    const Result<QStringList> fields = readFields(fs, path);
    fillFromLegacyData(fields ? *fields : QStringList(), homeFolder, values);
    if (!fields)
        return fields.failure();
    return Result<void>::success();
}

Result<QString> settingsText(const SettingsWindowValues &values)
{
    // A line break would end the item early and let the rest be read as an item of its own.
    const auto refused = [](const char16_t *key) {
        return Failure{FailureKind::BadValue, {}, {}, QString::fromUtf16(key)};
    };
    for (const auto &[key, value] :
         {std::pair{u"D", &values.initialFolder}, std::pair{u"J", &values.filePattern},
          std::pair{u"V", &values.viewer}, std::pair{u"E", &values.defaultFolderFormat}}) {
        if (holdsLineBreak(*value))
            return refused(key);
    }
    for (const auto &[key, list] :
         {std::pair{u"F", &values.fileFormats}, std::pair{u"M", &values.folderFormats}}) {
        if (std::any_of(list->begin(), list->end(), holdsLineBreak))
            return refused(key);
    }

    QString text = fileLine(QStringView(header).toString());
    text += fileLine(u'D' + values.initialFolder);
    text += fileLine(u'J' + values.filePattern);
    text += fileLine(values.copyMode ? u"C1"_s : u"C2"_s);
    text += fileLine(values.sortKey == 1 ? u"S1"_s : values.sortKey == 2 ? u"S2"_s : u"S3"_s);
    if (!values.viewer.isEmpty())
        text += fileLine(u'V' + values.viewer);
    text += fileLine(values.selectAll ? u"Z1"_s : u"Z2"_s);
    text += fileLine(values.showDetail ? u"H1"_s : u"H2"_s);
    text += fileLine(values.timeFallback ? u"T1"_s : u"T2"_s);
    for (const QString &format : values.fileFormats)
        text += fileLine(fileFormatLine(format));
    for (const QString &format : values.folderFormats)
        text += fileLine(u'M' + format);
    text += fileLine(u'E' + values.defaultFolderFormat);
    return text;
}

QString defaultsText(const QString &currentFolder)
{
    QString text = fileLine(u'D' + currentFolder);
    text += fileLine(u"F@年2@月2@日2_@時2@分@秒"_s);
    text += fileLine(u"F@Y2@M2@D2_@N2"_s);
    text += fileLine(u"F＠T＠年２＠月２＠日２_＠通２"_s);
    text += fileLine(u"FDSC@M2@D2_@N2"_s);
    text += fileLine(u"J*.JPG;*.pmp"_s);
    text += fileLine(u"T1"_s);
    text += fileLine(u"S1"_s);
    text += fileLine(u"H1"_s);
    return text;
}

Result<void> write(FileSystem &fs, const QString &apppath, const SettingsWindowValues &values)
{
    const Result<QString> text = settingsText(values);
    if (!text)
        return Failure{FailureKind::BadValue,
                       path(apppath),
                       {},
                       u"「"_s + itemCaption(text.failure().reason)
                           + u"」に改行が含まれています。改行は設定ファイルに記録できません"_s};
    return writeText(fs, apppath, *text);
}

Result<void> writedefaults(FileSystem &fs, const QString &apppath, const QString &currentFolder)
{
    // A folder whose name holds a line break cannot be stored: the program folder stands in, and
    // an empty D item, which both readers take as the program folder, when that one holds one too.
    QString folder = currentFolder;
    if (holdsLineBreak(folder))
        folder = apppath;
    if (holdsLineBreak(folder))
        folder.clear();
    return writeText(fs, apppath, defaultsText(folder));
}

std::optional<QString> findLegacyFile(FileSystem &fs, const QString &apppath, QStringView name)
{
    // A program folder that cannot be listed holds no file that could be taken over.
    const Result<QList<EntryInfo>> entries = fs.listFolder(apppath);
    if (!entries)
        return std::nullopt;
    std::optional<QString> found;
    for (const EntryInfo &entry : *entries) {
        if (entry.type != EntryInfo::Type::File || !entry.exactName
            || entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Of several spellings the exact one, else the first in name order.
        if (entry.name == name)
            return joinPath(apppath, entry.name);
        if (!found || entry.name < *found)
            found = entry.name;
    }
    if (!found)
        return std::nullopt;
    return joinPath(apppath, *found);
}

Result<void> migrateLegacySettings(FileSystem &fs, const QString &apppath)
{
    const std::optional<QString> found
        = findLegacyFile(fs, apppath, QStringView(legacySettingsName));
    const QString target = path(apppath);
    if (!found || fs.entryInfo(target))
        return Result<void>::success();
    const QString &legacy = *found;
    Result<void> renamed = FileActions::renameNoReplace(fs, legacy, target);
    // A settings file that appeared meanwhile is used as if it had been there before.
    if (!renamed && renamed.failure().kind == FailureKind::Exists)
        return Result<void>::success();
    return renamed;
}

QString defaultFolderFormat(const QString &homeFolder)
{
    return joinPath(homeFolder, u"data/@y2@m2"_s);
}

} // namespace pilo::SettingsFile
