#pragma once

#include "services/streamed_download.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>

// The course files attached to a course, served below the backend's root address.
namespace course_files_api {

// The root address + "/" + serverPath (the FileElement's "file").
QUrl courseFileUrl(const QString &serverPath);

// Streams the course file at serverPath into targetPath (see downloadToFile): the request carries
// none of the application's headers, so no token leaves with it.
QCoro::Task<DownloadOutcome> downloadCourseFile(QString serverPath, QString targetPath,
                                                std::shared_ptr<CancelToken> cancel,
                                                DownloadProgressFn onProgress = {});

} // namespace course_files_api
