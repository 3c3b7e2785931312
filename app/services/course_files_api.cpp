#include "services/course_files_api.h"

#include "config/app_config.h"

namespace course_files_api {

QUrl courseFileUrl(const QString &serverPath)
{
    return QUrl(app_config::rootUrl() + u'/' + serverPath);
}

QCoro::Task<DownloadOutcome> downloadCourseFile(QString serverPath, QString targetPath,
                                                std::shared_ptr<CancelToken> cancel, DownloadProgressFn onProgress)
{
    // Named, so that no argument is a temporary across the suspension (GCC 12 destroys such
    // temporaries twice).
    QCoro::Task<DownloadOutcome> running =
        downloadToFile(courseFileUrl(serverPath), std::move(targetPath), std::move(cancel), std::move(onProgress));
    co_return co_await std::move(running);
}

} // namespace course_files_api
