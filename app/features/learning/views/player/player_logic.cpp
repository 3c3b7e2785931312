#include "features/learning/views/player/player_logic.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace player_logic {

int assignVideoQualities(QList<VideoOnlyStream> &qualities, const QList<VideoOnlyStream> &streams)
{
    int added = 0;
    for (const VideoOnlyStream &stream : streams) {
        if (!stream.mediaType.contains(u"mp4"_s))
            continue;
        const bool heightOffered = std::any_of(qualities.cbegin(), qualities.cend(), [&](const VideoOnlyStream &q) {
            return q.height == stream.height;
        });
        if (heightOffered)
            continue;
        qualities << stream;
        ++added;
    }
    return added;
}

std::optional<int> startingQualityIndex(qsizetype count)
{
    if (count <= 0)
        return std::nullopt;
    return int(count / 4);
}

std::optional<AudioOnlyStream> closestAudioStream(const QList<AudioOnlyStream> &audio,
                                                  const std::optional<VideoOnlyStream> &selected)
{
    if (audio.isEmpty() || !selected)
        return std::nullopt;
    const int height = selected->height;
    if (height <= 360) {
        for (const AudioOnlyStream &stream : audio) {
            if (stream.bitrate <= 128000)
                return stream;
        }
        return audio.first();
    }
    if (height <= 720) {
        for (const AudioOnlyStream &stream : audio) {
            if (stream.bitrate >= 128001 && stream.bitrate <= 256000)
                return stream;
        }
        return audio.at(audio.size() / 2);
    }
    for (const AudioOnlyStream &stream : stream_lookup::rankedByBitrate(audio)) {
        if (stream.defaultTrack)
            return stream;
    }
    return std::nullopt;
}

QString speedText(double speed)
{
    QString number = QString::number(speed, 'g', QLocale::FloatingPointShortest);
    if (!number.contains(u'.') && !number.contains(u'e'))
        number += u".0"_s;
    return u"x"_s + number;
}

QPointF watermarkOffset(const QSizeF &box, double r1, double r2)
{
    const double width = box.width() > 0 ? box.width() : defaultBoxSide;
    const double height = box.height() > 0 ? box.height() : defaultBoxSide;
    // A page narrower than the margin keeps the mark at its edge rather than outside it.
    return {r1 * std::max(0.0, width - watermarkMargin), r2 * std::max(0.0, height - watermarkMargin)};
}

} // namespace player_logic
