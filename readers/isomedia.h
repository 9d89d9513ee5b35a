#pragma once

#include <QtGlobal>

namespace pilo {

struct FileDate;
class ImageBytes;

// Files of the ISO base media format and of QuickTime, which it grew from: a sequence of boxes,
// each its length and four-letter type, many holding boxes of their own. The readers walk them by
// their lengths, reading only the few boxes a date is in, however large the pictures or the video
// between them; a box count and the page bound of ImageBytes::farAt bound the walk of any file.

enum class IsoKind {
    None,      // not a file of boxes
    HeifImage, // HEIC, HEIF, AVIF: pictures and their Exif block as items of the `meta` box
    CanonRaw,  // Canon CR3: the Exif directories in the CMT boxes of `moov`
    Movie,     // MOV, MP4, 3GP and their kin
};

// The kind of file by its first box: a file type box (`ftyp`) and its major brand, or one of the
// boxes a QuickTime file without a file type box begins with.
IsoKind isoKindOf(const ImageBytes &bytes);

// The shooting date of a HEIF image: the Exif item of the `meta` box, found through its item
// information (`iinf`) and located through `iloc`, wherever in the file it lies. Sets the
// status as for a JPEG file's Exif block; noDate when there is no Exif item.
void readHeifDate(FileDate &date, const ImageBytes &bytes);

// The shooting date of a Canon CR3 file: the Exif directory of the CMT2 box inside Canon's
// `uuid` box in `moov`.
void readCr3Date(FileDate &date, const ImageBytes &bytes);

// The date of a video: the local time of the shot. The QuickTime Keys entry
// com.apple.quicktime.creationdate (local time with its offset) when present, else the date of
// the user data (`udta`: `date` or `©day`), else the creation time of the movie header (`mvhd`,
// seconds since 1904) as stored: many cameras store local time there, phones UTC, and the file
// does not say which, so it is taken as it stands, as exiftool prints it by default. Sets the
// status ok, or noDate when there is none of them.
void readMovieDate(FileDate &date, const ImageBytes &bytes);

} // namespace pilo
