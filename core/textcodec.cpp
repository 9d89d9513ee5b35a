#include "textcodec.h"

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <utility>

namespace pilo::TextCodec {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";

QByteArray &converterName()
{
    static QByteArray name("CP932");
    return name;
}

enum class Conversion { Done, Unconvertible, NoConverter };

// Runs iconv over the whole input. On a sequence it cannot convert it either gives up
// (`replacement` empty) or writes `replacement` and steps over one input byte.
Conversion convert(const char *to, const char *from, const QByteArray &input, QByteArray &output,
                   const QByteArray &replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return Conversion::NoConverter;

    output.clear();
    QByteArray buffer(4096, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    Conversion result = Conversion::Done;
    while (inLeft > 0) {
        char *out = buffer.data();
        size_t outLeft = static_cast<size_t>(buffer.size());
        const size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer.constData(), buffer.size() - static_cast<qsizetype>(outLeft));
        if (r != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (replacement.isEmpty()) {
            result = Conversion::Unconvertible;
            break;
        }
        // EILSEQ or a sequence cut off at the end (EINVAL): mark it and go on.
        output.append(replacement);
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    return result;
}

Failure noConverter()
{
    return Failure{FailureKind::Unsupported,
                   {},
                   {},
                   u"no iconv converter "_s + QString::fromLatin1(converterName())};
}

// The text read back from CP932 bytes, or nothing without a converter.
std::optional<QString> fromCp932(const QByteArray &bytes)
{
    QByteArray utf8;
    if (convert("UTF-8", converterName().constData(), bytes, utf8, QByteArray("\xEF\xBF\xBD"))
        == Conversion::NoConverter)
        return std::nullopt;
    return QString::fromUtf8(utf8);
}

// The CP932 bytes of `text` when they read back as the very same text.
std::optional<QByteArray> exactCp932(const QString &text)
{
    QByteArray bytes;
    if (!text.isValidUtf16()
        || convert(converterName().constData(), "UTF-8", text.toUtf8(), bytes, QByteArray())
               != Conversion::Done)
        return std::nullopt;
    if (fromCp932(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace

bool cp932Available()
{
    iconv_t to = iconv_open(converterName().constData(), "UTF-8");
    iconv_t from = iconv_open("UTF-8", converterName().constData());
    const bool available
        = to != reinterpret_cast<iconv_t>(-1) && from != reinterpret_cast<iconv_t>(-1);
    for (iconv_t cd : {to, from}) {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    return available;
}

bool fitsCp932(const QString &text)
{
    return exactCp932(text).has_value();
}

Result<QByteArray> encodeFile(const QString &text)
{
    if (!cp932Available())
        return noConverter();
    if (std::optional<QByteArray> bytes = exactCp932(text))
        return *std::move(bytes);
    return QByteArray(utf8Bom) + text.toUtf8();
}

Result<QString> decodeFile(const QByteArray &bytes)
{
    if (bytes.startsWith(utf8Bom))
        return QString::fromUtf8(bytes.mid(3));
    std::optional<QString> text = fromCp932(bytes);
    if (!text)
        return noConverter();
    return *std::move(text);
}

QByteArray setConverterName(const QByteArray &name)
{
    return std::exchange(converterName(), name);
}

} // namespace pilo::TextCodec
