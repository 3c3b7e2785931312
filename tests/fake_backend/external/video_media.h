#pragma once

// The media behind the fake video stream lookup: generated test pictures and tones in several
// heights and bitrates (made at build time, see CMakeLists.txt), listed in the order yt-dlp lists
// a video's formats, worst first. The fake-yt-dlp program describes them; the media service
// serves them.

namespace fake::video_media {

struct VideoFile {
    const char *formatId;
    const char *file;
    int width;
    int height;
    int fps;
    const char *ext;
    const char *vcodec;
    double vbr; // kbit/s, as yt-dlp writes it
};

struct AudioFile {
    const char *formatId;
    const char *file;
    const char *ext;
    const char *acodec;
    double abr; // kbit/s; 0: the description gives no bitrate
    const char *language;
    int languagePreference; // 10 marks the default of several tracks
};

inline constexpr AudioFile audioFiles[] = {
    // Listed first, so that a choice which takes an unknown bitrate for a low one picks it.
    {"599", "audio-unknown-rate.m4a", "m4a", "mp4a.40.5", 0.0, "en", 10},
    {"139", "audio-48k.m4a", "m4a", "mp4a.40.5", 48.0, "en", 10},
    {"140", "audio-160k.m4a", "m4a", "mp4a.40.2", 160.0, "en", 10},
    {"140-1", "audio-es-256k.m4a", "m4a", "mp4a.40.2", 256.0, "es", -1},
};

inline constexpr VideoFile videoFiles[] = {
    {"160", "video-144.mp4", 256, 144, 15, "mp4", "avc1.4d400c", 60.0},
    {"278", "video-180.webm", 320, 180, 15, "webm", "vp8", 150.0},
    {"133", "video-240.mp4", 426, 240, 15, "mp4", "avc1.4d4015", 90.0},
    {"134", "video-360.mp4", 640, 360, 15, "mp4", "avc1.4d401e", 120.0},
    {"298", "video-360-30fps.mp4", 640, 360, 30, "mp4", "avc1.4d401f", 180.0},
    {"135", "video-480.mp4", 854, 480, 15, "mp4", "avc1.4d401f", 150.0},
    {"136", "video-720.mp4", 1280, 720, 15, "mp4", "avc1.4d401f", 200.0},
};

// The length of every file above, as made by CMakeLists.txt.
inline constexpr int durationSeconds = 30;

// Ids with a behaviour of their own; every other valid id plays the files above.
inline constexpr const char *unavailableVideoId = "gone-video1";
inline constexpr const char *slowVideoId = "slow-lookup"; // answers after a minute

} // namespace fake::video_media
