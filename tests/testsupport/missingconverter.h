#pragma once

#include "textcodec.h"

namespace pilo::test {

// While it lives, the program finds no CP932 converter, as on a system without the iconv module.
class MissingConverter
{
public:
    MissingConverter()
        : m_name(TextCodec::setConverterName("PILO-NO-SUCH-CONVERTER"))
    {}
    ~MissingConverter() { TextCodec::setConverterName(m_name); }
    MissingConverter(const MissingConverter &) = delete;
    MissingConverter &operator=(const MissingConverter &) = delete;

private:
    QByteArray m_name;
};

} // namespace pilo::test
