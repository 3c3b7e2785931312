#pragma once

// The player's decisions that need no player: which qualities are offered, which one starts,
// which audio stream goes with a picture height, how a speed reads, where the watermark may go.

#include "features/learning/platform/stream_lookup.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace player_logic {

// Appends the MP4 streams of a height not yet offered, in lookup order; the list is never
// emptied, so a repeated lookup only adds new heights. Returns how many were added.
int assignVideoQualities(QList<VideoOnlyStream> &qualities, const QList<VideoOnlyStream> &streams);
// The index of the quality the player starts with: count div 4; none without qualities.
std::optional<int> startingQualityIndex(qsizetype count);
// The audio stream that suits a picture height: up to 360 the first of at most 128 kbit/s (else
// the first); up to 720 the first of 128001 to 256000 bit/s (else the middle one); above 720 the
// highest bitrate of the default track (else none). A stream of unknown bitrate lies in no band.
std::optional<AudioOnlyStream> closestAudioStream(const QList<AudioOnlyStream> &audio,
                                                  const std::optional<VideoOnlyStream> &selected);

inline constexpr double speeds[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
// "x" and the shortest decimal form with at least one digit after the point: x0.75, x1.0.
QString speedText(double speed);

inline constexpr double defaultBoxSide = 300;
// The watermark's top-left corner for random numbers r1 and r2 in [0, 1), such that a mark of
// markSize lies wholly inside picture (300 x 300 at the origin before the page has a size). A
// mark larger than the picture starts at its top-left corner.
QPointF watermarkOffset(const QRectF &picture, const QSizeF &markSize, double r1, double r2);
// A mark placed at offset before the picture changed, moved the least to lie inside it again.
QPointF keptInside(const QPointF &offset, const QRectF &picture, const QSizeF &markSize);

} // namespace player_logic
