// The video lookup's reader of the lookup program's output: its JSON description of a video, its
// error lines, and the video addresses lessons carry. Whatever the program prints, the player
// gets only web addresses with a host, and streams it can size.

#include "decoders.h"

#include "features/learning/platform/stream_lookup.h"
#include "features/learning/platform/yt_dlp_stream_lookup.h"

#include <algorithm>

namespace {

void checkStream(const QUrl &url, const char *kind)
{
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
        fuzz::fail("parseManifest", kind, url.toString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const StreamLookupResult result = YtDlpStreamLookup::parseManifest(bytes);
    if (const auto *manifest = std::get_if<StreamManifest>(&result)) {
        for (const VideoOnlyStream &video : manifest->videoOnly) {
            checkStream(video.url, "gave a video stream that is not a web address:");
            if (video.height <= 0)
                fuzz::fail("parseManifest", "gave a video stream without a height");
        }
        bool anyDefault = manifest->audioOnly.isEmpty();
        for (const AudioOnlyStream &audio : manifest->audioOnly) {
            checkStream(audio.url, "gave an audio stream that is not a web address:");
            anyDefault = anyDefault || audio.defaultTrack;
        }
        if (!anyDefault)
            fuzz::fail("parseManifest", "marked no audio track as the default");
    }

    const StreamLookupError error = YtDlpStreamLookup::errorFromOutput(bytes);
    if (error.text.size() > 500)
        fuzz::fail("errorFromOutput", "kept more than 500 characters of the error output");

    const QString text = QString::fromUtf8(bytes);
    if (const std::optional<QString> id = stream_lookup::videoIdFrom(text)) {
        // The id goes on the lookup program's command line: 11 characters of [A-Za-z0-9_-] only.
        const auto idCharacter = [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                   c == u'-';
        };
        if (id->size() != 11 || !std::all_of(id->begin(), id->end(), idCharacter))
            fuzz::fail("videoIdFrom", "gave an id that is not one:", *id);
    }
    return 0;
}
