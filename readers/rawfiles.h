#pragma once

namespace pilo {

struct FileDate;
class ImageBytes;

// The RAW files of cameras, by their first bytes.
enum class RawKind {
    None,
    // A TIFF structure from offset 0: CR2, NEF, ARW, DNG and GPR, PEF, camera TIFF ("II*\0",
    // "MM\0*"), Olympus ORF ("IIRO", "MMOR"), Panasonic RW2 ("IIU\0").
    Tiff,
    // Fujifilm RAF: a header, then a JPEG file with the Exif block.
    Raf,
    // Canon CRW, Minolta MRW, Sigma X3F: known, so never scanned for a date text, but not read.
    Unread,
};

RawKind rawKindOf(const ImageBytes &bytes);

// The shooting date of a RAF file: the Exif block of the JPEG file that its header locates. A
// JPEG that the header places beyond the end of the file (a file cut short) is none.
void readRafDate(FileDate &date, const ImageBytes &bytes);

} // namespace pilo
