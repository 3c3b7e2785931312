#pragma once

#include <QCoroTask>
#include <QString>

namespace open_files {

// Opens a local file with the application the desktop associates with it, falling back to its
// file address in the URL launcher, and tells the user itself when neither works. Only files
// whose extension is on the allow-list of documents, media and archives are opened; for any
// other file its folder is opened instead. A symbolic link, or a path that resolves outside the
// application's own folders, the Downloads folder and the folders given to allowFolder, is
// refused with an error notice.
QCoro::Task<> openAppFile(QString path);

// A folder the application saved files into, whose files openAppFile may open.
void allowFolder(const QString &folder);

// Whether path's extension is on the allow-list.
bool isAllowedToOpen(const QString &path);

} // namespace open_files
