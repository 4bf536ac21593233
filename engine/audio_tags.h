#pragma once

#include <string>

#include "engine/template_tokens.h"

namespace qm {

// Reads the artist, album, title, track and year tags of the audio file at path (file-name
// bytes) into facts. A file that holds none, or that is no audio file, leaves them empty.
void ReadAudioTags(const std::string& path, FileFacts& facts);

}  // namespace qm
