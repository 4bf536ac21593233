// The one place that reaches TagLib.

#include "engine/audio_tags.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace qm {

void ReadAudioTags(const std::string& path, FileFacts& facts) {
    try {
        // The file's type from its contents as well as its extension; no audio properties,
        // which would read far more of the file than the tags.
        const TagLib::FileRef file(path.c_str(), false);
        const TagLib::Tag* tag = file.isNull() ? nullptr : file.tag();
        if (tag == nullptr)
            return;
        facts.artist = NameSafeText(tag->artist().to8Bit(true));
        facts.album = NameSafeText(tag->album().to8Bit(true));
        facts.title = NameSafeText(tag->title().to8Bit(true));
        facts.track = tag->track();
        facts.year = tag->year();
    } catch (...) {
        // TagLib does not throw by design; an allocation failure inside it ends the read here.
    }
}

}  // namespace qm
