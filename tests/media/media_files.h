#pragma once

#include <string>

// Small but valid media files made by the tests and benchmarks themselves: a JPEG and a TIFF
// written byte by byte, EXIF added through Exiv2; an MP3 and a FLAC written byte by byte, tags
// added through TagLib. An empty value is left out.

namespace qm::test {

struct PhotoTags {
    std::string dateTimeOriginal;  // "YYYY:MM:DD hh:mm:ss"
    std::string dateTimeDigitized;
    std::string model;
};

// A baseline JPEG of width x height gray pixels (multiples of 8).
bool WriteJpeg(const std::string& path, int width, int height);
// An uncompressed 8-bit gray TIFF of width x height pixels.
bool WriteTiff(const std::string& path, int width, int height);
// Adds EXIF to an image file. False when the library refuses.
bool AddExif(const std::string& path, const PhotoTags& tags);

struct AudioTags {
    std::string artist;
    std::string album;
    std::string title;
    unsigned track = 0;
    unsigned year = 0;
};

// A few frames of MPEG-1 layer III silence.
bool WriteMp3(const std::string& path);
// A FLAC stream of one verbatim frame of silence.
bool WriteFlac(const std::string& path);
// Adds tags (ID3v2, Vorbis comments) to an audio file. False when the library refuses.
bool AddAudioTags(const std::string& path, const AudioTags& tags);

}  // namespace qm::test
