// fake-yt-dlp: the demo's and the tests' stand-in for the yt-dlp program. It speaks the part of
// yt-dlp's command line that the client uses and prints the same JSON description of a video,
// whose streams are the generated media that the fake backend serves under "/media/". The
// backend's address comes from the client's settings file (VELMORA_SETTINGS, which the child
// process inherits from the client).
//
// For tests: FAKE_YT_DLP_LOG names a file that gets one JSON line with the arguments of each run;
// FAKE_YT_DLP_PID_FILE names a file that gets the process id.

#include "external/video_media.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
namespace media = fake::video_media;

// The program takes one video id on its command line and writes one JSON object to stdout, or an
// error to stderr with a non-zero exit code. main logs the run first, then sorts the arguments,
// checks the id, reads the backend's address through rootUrl and prints what manifest builds from
// the media tables. The flags in this set are accepted and change nothing, while other options,
// apart from "--" and "--version", end the run.
const std::set<std::string> knownFlags{"--ignore-config", "--no-playlist", "--no-warnings", "--skip-download",
                                       "--dump-single-json", "-J", "--simulate", "-s", "--no-exec", "-q",
                                       "--quiet"};

// Returns the exit code so that main can report and leave in one statement. Code 1 is a failed
// lookup, 2 a wrong command line; stdout stays empty in both cases.
int fail(const std::string &message, int code = 1)
{
    std::cerr << message << std::endl;
    return code;
}

std::string rootUrl()
{
    const char *settings = std::getenv("VELMORA_SETTINGS");
    if (!settings)
        return {};
    std::ifstream in(settings);
    // With exceptions turned off, a missing or malformed file gives a discarded value, which
    // is_object() rejects. The contains() test has to come before the lookup, because operator[]
    // on a const object must not be given an absent key.
    const Json json = Json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("root_url") || !json["root_url"].is_string())
        return {};
    return json["root_url"].get<std::string>();
}

// The root is joined to "/media/" as it stands, so it must not end in a slash. Audio formats come
// first, then video.
Json manifest(const std::string &id, const std::string &root)
{
    Json formats = Json::array();
    for (const auto &audio : media::audioFiles) {
        // yt-dlp writes null where a format's bitrate is not known.
        const Json bitrate = audio.abr > 0 ? Json(audio.abr) : Json(nullptr);
        // A codec of "none" marks the half that a stream lacks, so a player has to pair an audio
        // format with a video one. A language preference of 10 or more adds " (default)" to the
        // note: "en" with 10 becomes "en (default), low", with 9 "en, low".
        formats.push_back({{"format_id", audio.formatId},
                           {"format_note", std::string(audio.language) +
                                               (audio.languagePreference >= 10 ? " (default)" : "") + ", low"},
                           {"ext", audio.ext},
                           {"protocol", "https"},
                           {"acodec", audio.acodec},
                           {"vcodec", "none"},
                           {"url", root + "/media/" + audio.file},
                           {"abr", bitrate},
                           {"tbr", bitrate},
                           {"asr", 44100},
                           {"audio_channels", 1},
                           {"language", audio.language},
                           {"language_preference", audio.languagePreference},
                           {"container", std::string(audio.ext) + "_dash"}});
    }
    for (const auto &video : media::videoFiles) {
        formats.push_back({{"format_id", video.formatId},
                           {"format_note", std::to_string(video.height) + "p"},
                           {"ext", video.ext},
                           {"protocol", "https"},
                           {"acodec", "none"},
                           {"vcodec", video.vcodec},
                           {"url", root + "/media/" + video.file},
                           {"width", video.width},
                           {"height", video.height},
                           {"fps", video.fps},
                           {"vbr", video.vbr},
                           {"tbr", video.vbr},
                           {"language", nullptr},
                           {"container", std::string(video.ext) + "_dash"}});
    }
    return {{"id", id},
            {"title", "Generated lesson " + id},
            {"duration", media::durationSeconds},
            {"extractor", "youtube"},
            {"webpage_url", "https://www.youtube.com/watch?v=" + id},
            {"formats", formats}};
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Logged before any check, so refused runs and "--version" leave a line too. Closing the
    // stream at the end of the block puts the line in the file before a slow lookup starts to
    // wait.
    if (const char *log = std::getenv("FAKE_YT_DLP_LOG")) {
        std::ofstream out(log, std::ios::app);
        out << Json(arguments).dump() << '\n';
    }
    if (const char *pidFile = std::getenv("FAKE_YT_DLP_PID_FILE")) {
        // Truncated on each run, so the file holds the latest process id only, and it is readable
        // while the slow video's wait is still going on.
        std::ofstream out(pidFile, std::ios::trunc);
        out << getpid() << '\n';
    }

    std::vector<std::string> urls;
    bool optionsEnded = false;
    for (const std::string &argument : arguments) {
        // An id may itself begin with "-", such as "-abcdefghij"; it is taken as an id only after
        // "--", otherwise it is refused as an unknown option. An empty argument counts as an id
        // here and fails the pattern below.
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            urls.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--version") {
            std::cout << "2023.03.04 (fake)" << std::endl;
            return 0;
        } else if (!knownFlags.count(argument)) {
            return fail("yt-dlp: error: no such option: " + argument, 2);
        }
    }
    if (urls.size() != 1)
        return fail("ERROR: fake-yt-dlp looks up exactly one video");
    const std::string id = urls.front();
    static const std::regex videoId("^[A-Za-z0-9_-]{11}$");
    // Only a bare id of exactly 11 characters passes; a full watch address is refused.
    if (!std::regex_match(id, videoId))
        return fail("ERROR: [generic] '" + id + "' is not a valid URL");

    const std::string root = rootUrl();
    if (root.empty())
        return fail("ERROR: fake-yt-dlp: the settings file that VELMORA_SETTINGS names has no root_url");
    if (id == media::unavailableVideoId)
        return fail("ERROR: [youtube] " + id + ": Video unavailable");
    // The wait only delays the answer: after 60 seconds the normal description is still printed,
    // so a caller's timeout or cancel has to act before that.
    if (id == media::slowVideoId)
        std::this_thread::sleep_for(std::chrono::seconds(60));
    std::cout << manifest(id, root).dump() << std::endl;
    return 0;
}
