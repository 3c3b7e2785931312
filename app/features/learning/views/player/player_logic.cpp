/*
 * Makes the player's choices in free functions that remember nothing between calls. A lookup's
 * streams are merged into the caller's list; the starting index refers to such a list, and the
 * height of the selected stream decides the audio band. The two placement functions share one
 * fallback rectangle, so a mark is first placed and later corrected against the same bounds.
 */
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
        // The first stream of a height wins, also within one lookup: 720, 480, 720 added to an
        // empty list gives two entries.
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
    // Integer division keeps the index in range: 3 streams give 0, 5 give 1.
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
            if (stream.bitrate > 0 && stream.bitrate <= 128000)
                return stream;
        }
        return audio.first();
    }
    if (height <= 720) {
        for (const AudioOnlyStream &stream : audio) {
            if (stream.bitrate >= 128001 && stream.bitrate <= 256000)
                return stream;
        }
        // Five streams with none in the band give index 2.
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
    // 2.0 is formatted as 2 and needs the suffix; 0.75 and exponent forms stay as they are.
    if (!number.contains(u'.') && !number.contains(u'e'))
        number += u".0"_s;
    return u"x"_s + number;
}

namespace {

QRectF pictureOrDefault(const QRectF &picture)
{
    return picture.width() > 0 && picture.height() > 0 ? picture : QRectF(0, 0, defaultBoxSide, defaultBoxSide);
}

} // namespace

QPointF watermarkOffset(const QRectF &picture, const QSizeF &markSize, double r1, double r2)
{
    const QRectF room = pictureOrDefault(picture);
    return room.topLeft() + QPointF(r1 * std::max(0.0, room.width() - markSize.width()),
                                    r2 * std::max(0.0, room.height() - markSize.height()));
}

QPointF keptInside(const QPointF &offset, const QRectF &picture, const QSizeF &markSize)
{
    const QRectF room = pictureOrDefault(picture);
    // std::clamp needs an upper bound not below the lower one, which a mark wider than the picture
    // would otherwise break.
    const double right = std::max(room.left(), room.right() - markSize.width());
    const double bottom = std::max(room.top(), room.bottom() - markSize.height());
    return {std::clamp(offset.x(), room.left(), right), std::clamp(offset.y(), room.top(), bottom)};
}

} // namespace player_logic
