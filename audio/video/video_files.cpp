/*
 * Resolves a video's name to a readable path, clearing the result on failure so no stale path
 * survives.
 */
#include "audio/video/video_files.h"

#include "frame/texts/text_format.h"
#include "platform/files/files.h"

bool FindVideoFile(const char* name, std::string& out) {
    const std::string path = FormatText("VIDEO\\%s", {TextArg(name)});
    if (tess::files::CanOpenForReading(path)) {
        out = path;
        return true;
    }
    out.clear();
    return false;
}
