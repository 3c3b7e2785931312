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

} // namespace plugins
