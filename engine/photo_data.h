#pragma once

#include <string>

#include "engine/template_tokens.h"

namespace qm {

// Makes the photo library ready for reads on several threads; once, before the first read
// (ReadPhotoData calls it too, so that it is never forgotten).
void PreparePhotoReads();

// Reads the date taken (DateTimeOriginal, else the digitized date), the camera model and the
// image size of the file at path (file-name bytes) into facts. A file that is no image, or
// that the library cannot read, leaves them empty. Never throws.
void ReadPhotoData(const std::string& path, FileFacts& facts);

// Reads "YYYY:MM:DD hh:mm:ss" as EXIF writes a date; false for anything else, and for the
// blank or zero dates cameras write when their clock is unset.
bool ParseExifDate(const std::string& text, WallTime& time);

}  // namespace qm
