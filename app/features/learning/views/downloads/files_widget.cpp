/*
 * Lists a course's files as tappable rows and routes each tap to opening, unpacking or
 * downloading. A tap or key press on a row starts a coroutine that first asks for storage
 * permission, then works out where the file would lie on disk and, if it is not there, puts up the
 * download question. Confirming hands the job to the shared download controller, whose signals
 * come back to a presenter object that shows progress and opens folder pages. That presenter must
 * be attached before a download starts, so the controller is fetched through one helper that sees
 * to it.
 */
#include "features/learning/views/downloads/files_widget.h"

#include "config/themes.h"
#include "core/files/open_files.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "core/notices/notice.h"
#include "core/obtain_controller.h"
#include "features/learning/controllers/download_controller.h"
#include "features/learning/controllers/my_course_controller.h"
#include "core/files/downloads_location.h"
#include "features/learning/views/downloads/downloads_folder.h"
#include "features/learning/views/downloads/my_files_core.h"
#include "services/permissions_service.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/progress_dialog.h"
#include "ui/kit/styled_label.h"
#include "ui/navigator.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr QChar downloadGlyph(0xF56D);

// Turns a missing text into an empty one, so the path and label code below needs no optional
// handling.
QString textOf(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// The screens' side of the DownloadController: the progress dialog and the folder pages it asks
// for. One per controller, living as long as it.
class DownloadPresenter : public QObject {
public:
    explicit DownloadPresenter(DownloadController *controller)
        : QObject(controller)
    {
        // downloadController() looks for exactly this name. If the two differed, each call would
        // add another presenter, and every request would be answered more than once.
        setObjectName(QStringLiteral("downloadPresenter"));
        // Assigning a new dialog destroys the one from the previous download, so at most one is
        // held at a time.
        connect(controller, &DownloadController::progressDialogRequested, this, [this, controller](const QString &text) {
            m_dialog = std::make_unique<ProgressDialog>(nullptr);
            m_dialog->show(Themes::current().cardColor, QColor(0, 0, 0, 178), text,
                           [controller] { controller->cancelDownload(); });
        });
        // Progress may be reported before any dialog was requested, hence the null test.
        connect(controller, &DownloadController::progressUpdated, this, [this](int percent) {
            if (m_dialog)
                m_dialog->update(percent);
        });
        // The dialog is closed but not destroyed here. It stays in m_dialog until the next request
        // replaces it or the presenter goes.
        connect(controller, &DownloadController::progressDialogCloseRequested, this, [this] {
            if (m_dialog)
                m_dialog->close();
        });
        connect(controller, &DownloadController::downloadsFolderRequested, this,
                [](const QString &folder, const QString &title) {
                    // The signal carries a plain string, so an empty title stands for no title and
                    // is turned back into nullopt for the page.
                    if (Navigator *navigator = Navigator::instance())
                        navigator->push(new DownloadsFolder(folder, title.isEmpty() ? std::nullopt
                                                                                    : std::optional<QString>(title)));
                });
    }

private:
    std::unique_ptr<ProgressDialog> m_dialog;
};

// Fetches the controller and attaches the presenter if it has none yet, so repeated calls are
// cheap and change nothing.
DownloadController *downloadController()
{
    auto *controller = obtainController<DownloadController>();
    // By name: the presenter has no meta-object of its own to be found by type.
    if (!controller->findChild<QObject *>(QStringLiteral("downloadPresenter"), Qt::FindDirectChildrenOnly))
        new DownloadPresenter(controller);
    return controller;
}

void showPlainNotice(const QString &message)
{
    Notice notice;
    notice.message = message;
    notices::show(notice);
}

// A tap on a file row (see fileDetailsWidget).
QCoro::Task<> openOrOfferDownload(QPointer<QWidget> context, FileElement file)
{
    // The parameters are copies and the context is a guarded pointer, because the row may be
    // deleted while this coroutine waits. The service is a local and so lives in the coroutine
    // frame until the end.
    PermissionsService permissions;
    QCoro::Task<bool> asking = permissions.requestPermission({});
    const bool granted = co_await std::move(asking);
    if (!granted) {
        showPlainNotice(QStringLiteral("Storage permission is required to access files."));
        co_return;
    }
    Navigator *navigator = Navigator::instance();
    if (navigator)
        navigator->showBusy();
    const QString name = textOf(file.fileName);
    const QString serverPath = textOf(file.file);
    const QString id = DownloadController::fileIdText(file);
    // No target means no local path can be formed for this file. The user gets the error notice,
    // and nothing is looked up or downloaded.
    const std::optional<QString> target = DownloadController::targetPathFor(name, serverPath, id);
    if (navigator)
        navigator->hideBusy();
    if (!target) {
        CustomSnackBar().snackBarError(i18n::translated(QStringLiteral("Error downloading file")));
        co_return;
    }
    // Only a regular file counts as already downloaded; a folder at that path still leads to the
    // download question.
    if (QFileInfo(*target).isFile()) {
        // The kind is judged by the server path, not by the shown name. An archive leads to the
        // folder that holds it, where its row can unpack it.
        if (DownloadController::isArchiveExtension(DownloadController::extensionOf(serverPath))) {
            if (navigator)
                navigator->push(new DownloadsFolder(QFileInfo(*target).absolutePath(),
                                                    i18n::translated(QStringLiteral("My Downloads"))));
        } else {
            co_await open_files::openAppFile(*target);
        }
        co_return;
    }
    // If the list was refilled while permission was being asked, the row is gone and the question
    // is dropped. Opening an existing file above does not depend on the row.
    if (context)
        showDownloadAlertDialog(context, name, serverPath, downloadController(), id);
}

// A row paints its own tint, focus frame and divider, and keeps a copy of its file, so it does not
// depend on the list it was built from.
class FileRow : public QWidget {
public:
    FileRow(FileElement file, QWidget *parent)
        : QWidget(parent)
        , m_file(std::move(file))
    {
        setObjectName(QStringLiteral("fileRow"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setAccessibleName(textOf(m_file.fileName));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(5);
        if (m_file.fileName) {
            auto *icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("fileDownloadIcon"));
            icon->setPixmap(icon_pixmaps::glyphPixmap(downloadGlyph, 16, Themes::current().primaryColor));
            row->addWidget(icon);
        }
        auto *name = new StyledLabel(textOf(m_file.fileName), [](const Theme &t) {
            return TextStyle{t.titleMedium.font(), t.colorOf(t.titleMedium)};
        });
        name->setObjectName(QStringLiteral("fileName"));
        name->setMaxLines(2);
        row->addWidget(name, 1);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap needs the left button pressed and released inside the row; dragging off before the
        // release cancels it.
        if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            openOrOfferDownload(this, m_file);
        m_pressed = false;
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            // The returned task is dropped on purpose of not waiting: the coroutine has already
            // started and finishes by itself.
            openOrOfferDownload(this, m_file);
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // The tint depends on underMouse(), so entering and leaving must each trigger a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const Theme &theme = Themes::current();
        if (underMouse() || hasFocus()) {
            QColor tint = theme.primaryColor;
            // Focus wins over hover, with alpha 40 against 22 out of 255.
            tint.setAlpha(hasFocus() ? 40 : 22);
            painter.fillRect(rect(), tint);
        }
        if (hasFocus()) {
            painter.setPen(QPen(theme.primaryColor, 2));
            // The pen is 2 wide and centred on its path, so the inset of 1 keeps the frame inside.
            // In a row 100 wide the path runs from 1 to 99 and the stroke covers 0 to 100.
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        painter.setPen(QPen(theme.dividerColor, 1));
        // The half pixel centres the line in the last pixel row: at height 50 it lies at 49.5.
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }

private:
    FileElement m_file;
    bool m_pressed = false;
};

} // namespace

FilesWidget::FilesWidget(std::optional<QList<FileElement>> files, QWidget *parent)
    : QWidget(parent)
{
    // The tab view tracks the visibility of its bodies by these keys.
    setObjectName(QStringLiteral("Tab2"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("filesList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent; setWidget() below passes ownership to the scroll area.
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    new QVBoxLayout(m_list);
    m_list->layout()->setContentsMargins(0, 0, 0, 0);
    m_list->layout()->setSpacing(0);
    scroll->setWidget(m_list);
    column->addWidget(scroll);
    // Must come last, since setFiles() works on the layout of m_list.
    setFiles(std::move(files));
}

// Rebuilds all rows from scratch, so pointers from an earlier rows() call are invalid afterwards.
void FilesWidget::setFiles(std::optional<QList<FileElement>> files)
{
    auto *column = static_cast<QVBoxLayout *>(m_list->layout());
    while (QLayoutItem *item = column->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so both are freed. For the trailing
        // stretch widget() is null, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    for (const FileElement &file : files.value_or(QList<FileElement>()))
        column->addWidget(fileDetailsWidget(m_list, file));
    // Takes up the spare height so that a few rows stay at the top instead of spreading out.
    column->addStretch(1);
}

QList<QWidget *> FilesWidget::rows() const
{
    QList<QWidget *> found;
    for (int i = 0; i < m_list->layout()->count(); ++i) {
        // The trailing stretch is a layout item without a widget and is skipped.
        if (QWidget *widget = m_list->layout()->itemAt(i)->widget())
            found << widget;
    }
    return found;
}

FilesWidget *filesWidget(MyCourseController *controller, QWidget *parent)
{
    // Called for its effect: the presenter is in place before any row can be tapped.
    downloadController();
    auto *widget = new FilesWidget(controller->courseDetails.value().files, parent);
    observe(widget, {&controller->courseDetails},
            [widget, controller] { widget->setFiles(controller->courseDetails.value().files); });
    return widget;
}

QWidget *fileDetailsWidget(QWidget *context, const FileElement &file)
{
    return new FileRow(file, context);
}

void showDownloadAlertDialog(QWidget *context, const QString &fileName, const QString &serverPath,
                             DownloadController *controller, const QString &fileId)
{
    Q_UNUSED(context);
    Navigator *navigator = Navigator::instance();
    // Without a navigator there is nowhere to show the dialog, so nothing is built and no download
    // starts.
    if (!navigator)
        return;
    auto *content = new StyledLabel(i18n::translated(QStringLiteral("Would you like to download this file?")),
                                    [](const Theme &t) {
                                        return TextStyle{t.titleSmall.font(), t.colorOf(t.titleSmall)};
                                    });
    content->setObjectName(QStringLiteral("downloadQuestion"));
    auto *no = AlertCustomizedForDecisions::createActionButton(i18n::translated(QStringLiteral("No")),
                                                               QStringLiteral("downloadNo"));
    auto *yes = AlertCustomizedForDecisions::createActionButton(i18n::translated(QStringLiteral("Download")),
                                                                QStringLiteral("downloadYes"));
    // The order matters, because the dialog makes the last button its default.
    auto *dialog = new AlertCustomizedForDecisions(content, {no, yes}, fileName);
    dialog->setObjectName(QStringLiteral("downloadAlertDialog"));
    // The dialog may outlast the controller, so the click handler checks a guarded pointer before
    // it starts the download.
    const QPointer<DownloadController> target(controller);
    QObject::connect(no, &QPushButton::clicked, dialog, [dialog] {
        if (Navigator *navigator = Navigator::instance()) {
            navigator->hideBusy();
            navigator->closeModal(dialog);
        }
    });
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog, target, serverPath, fileName, fileId] {
        if (Navigator *navigator = Navigator::instance()) {
            navigator->hideBusy();
            navigator->closeModal(dialog);
        }
        if (target)
            target->downloadFile(serverPath, fileName, fileId);
    });
    // A click outside does not dismiss the question, but going back does, and that counts as a no.
    navigator->showDialog(dialog, ModalOptions{.barrierDismissible = false, .backDismissible = true});
    yes->setFocus();
}
