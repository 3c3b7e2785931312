#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace plugins {

// Whether the desktop's handler database can be asked (xdg-mime is installed).
bool canQueryDefaultHandlers();

// Asks the desktop for the default application of each MIME type in turn (a scheme is asked as
// "x-scheme-handler/<scheme>") and answers with the first one found, or an empty text when none
// has one or the database cannot be asked. Answers later on the event loop.
void queryDefaultHandler(const QStringList &mimeTypes, std::function<void(const QString &handler)> done);

// Opens target (a local path or an address) through the desktop's opener, xdg-open or else
// "gio open", run as a child process, and answers later with what came of it: the opener's exit
// status, or opened once it has run for a few seconds without failing (the generic xdg-open
// keeps running while the application it started runs). Without an opener nothing is opened.
// message tells why when nothing was opened.
void openWithDesktopOpener(const QString &target, std::function<void(bool opened, const QString &message)> done);

} // namespace plugins
