// The media files of the fake video stream lookup, under "/media/".

#include "external/external_service.h"
#include "external/video_media.h"

#include <QFile>
#include <QString>

#include <string_view>

namespace {

class VideoMediaService final : public fake::ExternalService {
public:
    QString prefix() const override { return QStringLiteral("/media"); }

    std::optional<fake::ExternalAnswer> serve(const fake::RecordedRequest &request, const QString &subPath,
                                              const QString &) override
    {
        // Only the listed files, by their exact names: nothing else of the folder is reachable.
        const QString name = subPath.startsWith(u'/') ? subPath.mid(1) : subPath;
        const char *contentType = nullptr;
        for (const auto &video : fake::video_media::videoFiles) {
            if (name == QLatin1String(video.file))
                contentType = std::string_view(video.ext) == "webm" ? "video/webm" : "video/mp4";
        }
        for (const auto &audio : fake::video_media::audioFiles) {
            if (name == QLatin1String(audio.file))
                contentType = "audio/mp4";
        }
        if (!contentType)
            return std::nullopt;
        QFile file(QStringLiteral(FAKE_BACKEND_MEDIA_DIR "/") + name);
        if (!file.open(QIODevice::ReadOnly))
            return fake::ExternalAnswer{404, "text/plain", "media not generated", {}};
        const QByteArray bytes = file.readAll();
        // The player asks for parts when it seeks; the server cuts the part out of a 206 answer.
        const int status = request.hasHeader("Range") ? 206 : 200;
        return fake::ExternalAnswer{status, contentType, bytes.toStdString(), {{"Accept-Ranges", "bytes"}}};
    }
};

FAKE_EXTERNAL_SERVICE(VideoMediaService);

} // namespace
