#pragma once

#include <QString>

namespace fake {

// A meeting page of the fake: the title, the lines of details (HTML), and a script that asks for the
// camera and the microphone at once and writes the outcome into #media ("camera and microphone
// on", or "... refused: " and the error's name). frameUrl, when not empty, is shown in a frame that
// may ask for them too, so that a request from another origin can be seen.
QString meetingPageHtml(const QString &title, const QString &details, const QString &frameUrl = {});

} // namespace fake
