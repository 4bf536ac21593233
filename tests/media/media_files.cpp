/*
 * Builds small media files from raw bytes and then adds metadata to them in a second step.
 * WriteJpeg, WriteTiff, WriteMp3 and WriteFlac each append their format's structures to a byte
 * vector through the append helpers below, which also set the byte order, and then write the
 * vector out in one go. AddExif and AddAudioTags reopen a file that already exists through Exiv2
 * or TagLib, so a Write call has to come first. Every function reports failure by returning false
 * rather than by throwing.
 */
#include "tests/media/media_files.h"

#include <cstdint>
#include <fstream>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop
#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace qm::test {

namespace {

using Bytes = std::vector<uint8_t>;

// The file is truncated on open. The result is the stream state after the write, so a failed open
// or a failed write gives false.
bool writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Byte by byte: GCC 12 takes vector inserts of lists and fills for overflows in Release builds.
void add(Bytes& out, std::initializer_list<uint8_t> bytes) {
    for (const uint8_t byte : bytes)
        out.push_back(byte);
}

void fill(Bytes& out, size_t count, uint8_t byte) {
    for (size_t i = 0; i < count; ++i)
        out.push_back(byte);
}

// Only the low 16 bits are written; for example, 4096 becomes 0x10 0x00.
void put16be(Bytes& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void put16le(Bytes& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The low half comes first and then the high half; for example, 8 becomes 08 00 00 00.
void put32le(Bytes& out, uint32_t value) {
    put16le(out, value & 0xFFFF);
    put16le(out, value >> 16);
}

TagLib::String utf8(const std::string& text) {
    return TagLib::String(text, TagLib::String::UTF8);
}

}  // namespace

bool WriteJpeg(const std::string& path, int width, int height) {
    Bytes jpeg;
    // Start-of-image marker. The DQT length of 0x43 = 67 covers the 2 length bytes, 1 table-id
    // byte and 64 entries.
    add(jpeg, {0xFF, 0xD8});
    // One quantization table of ones.
    add(jpeg, {0xFF, 0xDB, 0x00, 0x43, 0x00});
    fill(jpeg, 64, 0x01);
    // One gray component.
    add(jpeg, {0xFF, 0xC0, 0x00, 0x0B, 0x08});
    put16be(jpeg, static_cast<unsigned>(height));
    put16be(jpeg, static_cast<unsigned>(width));
    // Component 1 with 1x1 sampling, using quantization table 0.
    add(jpeg, {0x01, 0x01, 0x11, 0x00});
    // A DC and an AC table of one code each, "0": DC difference 0, and end of block.
    for (const uint8_t tableClass : {0x00, 0x10}) {
        // DHT length 20 = 2 length + 1 class/id + 16 code-length counts + 1 symbol. One code of
        // length 1 carries symbol 0. Class 0x00 is the DC table and 0x10 is the AC table, both
        // with id 0.
        add(jpeg, {0xFF, 0xC4, 0x00, 0x14, tableClass, 0x01});
        fill(jpeg, 15, 0x00);
        jpeg.push_back(0x00);
    }
    // SOS with one component, which uses DC and AC table 0, spectral range 0 to 63 and no
    // successive approximation.
    add(jpeg, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    // Every block is two 0 bits; the last byte is padded with ones.
    const int blocks = (width / 8) * (height / 8);
    int bits = 0;
    uint8_t current = 0;
    for (int i = 0; i < blocks * 2; ++i) {
        // Each shift appends one 0 bit to the byte being built.
        current = static_cast<uint8_t>(current << 1);
        if (++bits == 8) {
            jpeg.push_back(current);
            bits = 0;
            current = 0;
        }
    }
    // For example, 3 blocks leave 6 bits: the zeros are shifted up by 2 and the two low bits are
    // set, giving 0x03.
    if (bits > 0)
        jpeg.push_back(static_cast<uint8_t>((current << (8 - bits)) | ((1u << (8 - bits)) - 1)));
    add(jpeg, {0xFF, 0xD9});
    return writeBytes(path, jpeg);
}

bool WriteTiff(const std::string& path, int width, int height) {
    Bytes tiff;
    // "II" marks little-endian byte order, followed by the magic number 42 and the first directory
    // at offset 8, right after this header.
    add(tiff, {'I', 'I', 42, 0});
    put32le(tiff, 8);
    struct Entry {
        unsigned tag, type;
        uint32_t value;
    };
    const uint32_t pixels = static_cast<uint32_t>(width * height);
    // 8 header bytes + 2 for the entry count + 8 entries of 12 bytes + 4 for the next-directory
    // offset = 110, where the pixel data begins.
    const uint32_t dataAt = 8 + 2 + 8 * 12 + 4;
    // The standard TIFF tags in ascending order: width, length, 8 bits per sample, no compression,
    // zero as black, strip offset, one strip of all rows, and strip byte count. Type 3 is SHORT
    // and type 4 is LONG.
    const Entry entries[] = {
        {256, 3, static_cast<uint32_t>(width)},
        {257, 3, static_cast<uint32_t>(height)},
        {258, 3, 8},
        {259, 3, 1},
        {262, 3, 1},
        {273, 4, dataAt},
        {278, 3, static_cast<uint32_t>(height)},
        {279, 4, pixels},
    };
    put16le(tiff, 8);
    for (const Entry& entry : entries) {
        put16le(tiff, entry.tag);
        put16le(tiff, entry.type);
        put32le(tiff, 1);
        // A SHORT value fills the first two bytes of the 4-byte value field, and the other two are
        // zero.
        if (entry.type == 3) {
            put16le(tiff, entry.value);
            put16le(tiff, 0);
        } else {
            put32le(tiff, entry.value);
        }
    }
    // A next-directory offset of 0 ends the chain; the pixels of mid-gray 0x80 follow directly at
    // dataAt.
    put32le(tiff, 0);
    fill(tiff, pixels, 0x80);
    return writeBytes(path, tiff);
}

// Existing metadata is read first, so fields that are not set here are kept; only non-empty values
// are written. Any exception from Exiv2 gives false.
bool AddExif(const std::string& path, const PhotoTags& tags) {
    try {
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        if (!tags.dateTimeOriginal.empty())
            exif["Exif.Photo.DateTimeOriginal"] = tags.dateTimeOriginal;
        if (!tags.dateTimeDigitized.empty())
            exif["Exif.Photo.DateTimeDigitized"] = tags.dateTimeDigitized;
        if (!tags.model.empty())
            exif["Exif.Image.Model"] = tags.model;
        image->setExifData(exif);
        image->writeMetadata();
        return true;
    } catch (...) {
        return false;
    }
}

bool WriteMp3(const std::string& path) {
    // MPEG-1 layer III, 128 kbit/s, 44.1 kHz, no CRC: 417 bytes a frame.
    Bytes mp3;
    // Eight frames, each a header followed by zero bytes. Frame size = 144 * 128000 / 44100 =
    // 417.9, truncated to 417.
    for (int frame = 0; frame < 8; ++frame) {
        // Sync with MPEG-1 layer III and no CRC, bitrate index 9 (128 kbit/s), 44.1 kHz and no
        // padding.
        add(mp3, {0xFF, 0xFB, 0x90, 0x00});
        fill(mp3, 417 - 4, 0x00);
    }
    return writeBytes(path, mp3);
}

bool WriteFlac(const std::string& path) {
    Bytes flac;
    // Magic bytes, then a metadata block header: 0x80 sets the last-block flag on type 0
    // (STREAMINFO), with a length of 34.
    add(flac, {'f', 'L', 'a', 'C', 0x80, 0x00, 0x00, 34});
    put16be(flac, 4096);  // smallest block
    put16be(flac, 4096);  // largest block
    fill(flac, 6, 0x00);  // frame sizes unknown
    // 44.1 kHz, one channel, 16 bits, no samples.
    const uint64_t packed = (uint64_t{44100} << 44) | (uint64_t{0} << 41) | (uint64_t{15} << 36);
    // The 64-bit field is written big-endian, high byte first.
    for (int shift = 56; shift >= 0; shift -= 8)
        flac.push_back(static_cast<uint8_t>(packed >> shift));
    fill(flac, 16, 0x00);  // MD5 of nothing known
    return writeBytes(path, flac);
}

bool AddAudioTags(const std::string& path, const AudioTags& tags) {
    // The second argument tells TagLib not to read audio properties; only the tags are needed.
    TagLib::FileRef file(path.c_str(), false);
    // A null FileRef means TagLib could not open or recognize the file.
    if (file.isNull() || file.tag() == nullptr)
        return false;
    TagLib::Tag* tag = file.tag();
    if (!tags.artist.empty())
        tag->setArtist(utf8(tags.artist));
    if (!tags.album.empty())
        tag->setAlbum(utf8(tags.album));
    if (!tags.title.empty())
        tag->setTitle(utf8(tags.title));
    // Zero counts as unset for track and year, just as the empty string does for the text fields.
    if (tags.track != 0)
        tag->setTrack(tags.track);
    if (tags.year != 0)
        tag->setYear(tags.year);
    return file.save();
}

}  // namespace qm::test
