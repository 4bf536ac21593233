// The one place that reaches Exiv2. Exiv2 reports every failure by throwing: each call into it
// is caught here, whatever it throws, so that no exception leaves this file.

#include "engine/photo_data.h"

#include <mutex>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace qm {

namespace {

// The first of keys that the metadata holds, as text; empty when none does.
std::string firstText(const Exiv2::ExifData& exif, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        if (found != exif.end() && found->count() > 0) {
            std::string text = found->toString();
            if (!text.empty())
                return text;
        }
    }
    return {};
}

bool twoDigits(const std::string& text, size_t at, int& value) {
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return false;
    value = (a - '0') * 10 + (b - '0');
    return true;
}

}  // namespace

void PreparePhotoReads() {
    static std::once_flag once;
    std::call_once(once, [] {
        try {
            // The XMP toolkit's set-up is not safe to race: done once before any thread reads.
            Exiv2::XmpParser::initialize();
            // Files without usable metadata are common; the library's warnings are noise here.
            Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        } catch (...) {
        }
    });
}

bool ParseExifDate(const std::string& text, WallTime& time) {
    // "YYYY:MM:DD hh:mm:ss"; some writers use '-' in the date.
    if (text.size() < 19 || (text[4] != ':' && text[4] != '-') || text[7] != text[4] ||
        text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return false;
    int high = 0;
    int low = 0;
    WallTime read;
    if (!twoDigits(text, 0, high) || !twoDigits(text, 2, low) || !twoDigits(text, 5, read.month) ||
        !twoDigits(text, 8, read.day) || !twoDigits(text, 11, read.hour) ||
        !twoDigits(text, 14, read.minute) || !twoDigits(text, 17, read.second))
        return false;
    read.year = high * 100 + low;
    if (read.year == 0 || read.month < 1 || read.month > 12 || read.day < 1 || read.day > 31 ||
        read.hour > 23 || read.minute > 59 || read.second > 60)
        return false;
    time = read;
    return true;
}

void ReadPhotoData(const std::string& path, FileFacts& facts) {
    PreparePhotoReads();
    try {
        // Each read has an image object of its own: the library shares no state between them
        // once it is set up.
        auto image = Exiv2::ImageFactory::open(path, false);
        if (image.get() == nullptr)
            return;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const std::string taken =
            firstText(exif, {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized"});
        facts.hasTaken = ParseExifDate(taken, facts.taken);
        facts.camera = NameSafeText(firstText(exif, {"Exif.Image.Model"}));
        while (!facts.camera.empty() && facts.camera.back() == ' ')
            facts.camera.pop_back();
        facts.width = image->pixelWidth();
        facts.height = image->pixelHeight();
    } catch (...) {
        // Not an image, or one the library cannot read: no values.
    }
}

}  // namespace qm
