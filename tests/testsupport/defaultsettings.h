#pragma once

#include <QByteArray>

namespace pilo::test {

// The bytes of the default settings file, CP932 with CR LF, for the current folder
// `currentFolder` (given as UTF-8).
inline QByteArray defaultSettingsBytes(const QByteArray &currentFolder)
{
    return "D" + currentFolder
           + "\r\n"
             "F@\x94\x4e"
             "2@\x8c\x8e"
             "2@\x93\xfa"
             "2_@\x8e\x9e"
             "2@\x95\xaa@\x95\x62\r\n"
             "F@Y2@M2@D2_@N2\r\n"
             "F\x81\x97T\x81\x97\x94\x4e\x82\x51\x81\x97\x8c\x8e\x82\x51\x81\x97"
             "\x93\xfa\x82\x51_\x81\x97\x92\xca\x82\x51\r\n"
             "FDSC@M2@D2_@N2\r\n"
             "J*.JPG;*.pmp\r\n"
             "T1\r\n"
             "S1\r\n"
             "H1\r\n";
}

} // namespace pilo::test
