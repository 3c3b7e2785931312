#pragma once

#include <QCoroTask>
#include <QString>

namespace open_files {

// Opens a local file with the application the desktop associates with it, falling back to its
// file address in the URL launcher, and tells the user itself when neither works. Only files
// whose extension is on the allow-list of documents, media and archives are opened; for any
// other file its folder is opened instead.
QCoro::Task<> openAppFile(QString path);

// Whether path's extension is on the allow-list.
bool isAllowedToOpen(const QString &path);

} // namespace open_files
