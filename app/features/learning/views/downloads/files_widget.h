#pragma once

#include "models/course/file_element.h"

#include <QList>
#include <QWidget>

#include <optional>

class DownloadController;
class MyCourseController;

// The Files tab of an enrolled course: one row per course file. A tap opens a file saved before
// (an archive leads to the downloads folder instead), or asks whether to download it.
class FilesWidget : public QWidget {
    Q_OBJECT
public:
    // files: the course's files; none or an empty list shows no rows.
    explicit FilesWidget(std::optional<QList<FileElement>> files = std::nullopt, QWidget *parent = nullptr);

    void setFiles(std::optional<QList<FileElement>> files);
    // The rows, in list order.
    QList<QWidget *> rows() const;

private:
    QWidget *m_list = nullptr;
};

// The tab body for the course open in controller (its courseDetails' files, followed as they
// change). Registers the DownloadController on first use.
FilesWidget *filesWidget(MyCourseController *controller, QWidget *parent = nullptr);

// One row: the download icon (when the file has a name), the name and a divider below.
QWidget *fileDetailsWidget(QWidget *context, const FileElement &file);

// Asks whether to download the file; "Download" starts controller's download without waiting.
void showDownloadAlertDialog(QWidget *context, const QString &fileName, const QString &serverPath,
                             DownloadController *controller, const QString &fileId = {});
