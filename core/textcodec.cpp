#include "textcodec.h"

#include <cerrno>
#include <iconv.h>

namespace pilo::TextCodec {

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";

// Runs iconv over the whole input. On a sequence it cannot convert it either gives up
// (`replacement` empty) or writes `replacement` and steps over one input byte.
bool convert(const char *to, const char *from, const QByteArray &input, QByteArray &output,
             const QByteArray &replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;

    output.clear();
    QByteArray buffer(4096, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    bool ok = true;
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
            ok = false;
            break;
        }
        // EILSEQ or a sequence cut off at the end (EINVAL): mark it and go on.
        output.append(replacement);
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    return ok;
}

} // namespace

bool fitsCp932(const QString &text)
{
    QByteArray ignored;
    return !text.isValidUtf16() ? false
                                : convert("CP932", "UTF-8", text.toUtf8(), ignored, QByteArray());
}

QByteArray encodeFile(const QString &text)
{
    QByteArray bytes;
    if (text.isValidUtf16() && convert("CP932", "UTF-8", text.toUtf8(), bytes, QByteArray()))
        return bytes;
    return QByteArray(utf8Bom) + text.toUtf8();
}

QString decodeFile(const QByteArray &bytes)
{
    if (bytes.startsWith(utf8Bom))
        return QString::fromUtf8(bytes.mid(3));
    QByteArray utf8;
    convert("UTF-8", "CP932", bytes, utf8, QByteArray("\xEF\xBF\xBD"));
    return QString::fromUtf8(utf8);
}

} // namespace pilo::TextCodec
