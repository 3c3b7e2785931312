#pragma once

// Entries of the media backend module, shared by the media engine and the video surface plug-ins
// and resolved by name when the first player or surface is made.

#include <functional>

class QWidget;

namespace engine {
class MediaPlayer;
} // namespace engine

using CreatePlayerFunction = engine::MediaPlayer *(*)();
using CreateSurfaceFunction = QWidget *(*)(engine::MediaPlayer *player, QWidget *parent);
inline constexpr const char *mediaBackendFile = "libmedia_backend.so";
inline constexpr const char *createPlayerSymbol = "velmora_create_media_player";
inline constexpr const char *createSurfaceSymbol = "velmora_create_video_surface";
using CreateEmbeddedSurfaceFunction = QWidget *(*)(engine::MediaPlayer *player, QWidget *parent,
                                                   std::function<void()> fullScreenRequested);
inline constexpr const char *createEmbeddedSurfaceSymbol = "velmora_create_embedded_video_surface";
