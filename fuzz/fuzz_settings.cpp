// Feeds arbitrary bytes to the settings file's field reader and to the readers of the main window,
// the settings window and the legacy import. Aborts on any outcome they may never give, and when
// what the register button writes from the values read does not read back the same.

#include "settingsfile.h"
#include "textcodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString home = u"/home/taro"_s;

void fail(const char *what)
{
    std::fprintf(stderr, "settings: %s\n", what);
    std::abort();
}

void check(const SettingsWindowValues &v)
{
    if (v.sortKey < 1 || v.sortKey > 3)
        fail("sort key out of range");
    if (v.folderFormats.isEmpty())
        fail("no folder format");
    if (v.folderFormatIndex < -1 || v.folderFormatIndex >= v.folderFormats.size())
        fail("selected folder format out of range");
    if (v.folderFormatIndex >= 0
        && v.folderFormats.at(v.folderFormatIndex) != v.defaultFolderFormat)
        fail("the selected folder format is not the default one");
}

// What the settings window reads back from the file the register button writes from `v`.
SettingsWindowValues registeredAndRead(const SettingsWindowValues &v)
{
    // Fields never hold a line break, so the writer takes every value read.
    const Result<QString> text = SettingsFile::settingsText(v);
    if (!text)
        fail("the writer refused values the reader gave");
    SettingsWindowValues back;
    SettingsFile::fillSettingsWindow(
        SettingsFile::fieldsOf(TextCodec::encodeFile(*text).value()).value(), home, back);
    check(back);
    return back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList fields = SettingsFile::fieldsOf(bytes).value();
    for (const QString &field : fields) {
        if (field.contains(u'\r') || field.contains(u'\n'))
            fail("a field holds a line end");
    }

    static const QStringList keys
        = {u"J"_s, u"V"_s, u"C"_s, u"S"_s, u"Z1"_s, u"T"_s, u"H"_s, u"F"_s, u"M"_s, u"D"_s, u"E"_s};
    const QList<SettingsItem> items = SettingsFile::mainItemsOf(fields);
    if (items.size() > fields.size())
        fail("more items than fields");
    for (const SettingsItem &item : items) {
        if (!keys.contains(item.key) || !fields.contains(item.key + item.value))
            fail("an item that is no field with a key");
    }

    SettingsWindowValues read;
    SettingsFile::fillSettingsWindow(fields, home, read);
    check(read);
    // Registering normalises once (backslashes of file-name formats, the default folder format
    // chosen again); from then on registering and reading give the same values.
    const SettingsWindowValues once = registeredAndRead(read);
    if (registeredAndRead(once) != once)
        fail("registered values do not read back the same");

    SettingsWindowValues legacy;
    SettingsFile::fillFromLegacyData(fields, home, legacy);
    check(legacy);
    if (!fields.isEmpty() && legacy.initialFolder != fields.first())
        fail("the legacy folder is not the first item");
    return 0;
}
