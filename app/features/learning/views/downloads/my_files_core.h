#pragma once

// The parts of the downloads folder page: the list with its selection bar, one row per file or
// folder, the confirmation of a single deletion, and the unpacking of an archive.

#include "features/learning/platform/folder_entries.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class CardGrid;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

using ActionCallback = std::function<void(int action)>;
using EntryCallback = std::function<void(const FolderEntry &entry)>;
using PathCallback = std::function<void(const QString &path)>;

// A dialog body: content above a row of buttons, in the standard alert form of the desktop.
class AlertCustomizedForDecisions : public QFrame {
    Q_OBJECT
public:
    // title may be empty (no title line).
    AlertCustomizedForDecisions(QWidget *alertContent, const QList<QPushButton *> &actions,
                                const QString &title = {}, QWidget *parent = nullptr);
    // A flat dialog button as the alerts use them.
    static QPushButton *createActionButton(const QString &text, const QString &objectName);

    // As wide as its longest text on one line, within its bounds: a text that wraps does so at
    // the dialog's full width, in any language.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The confirmation of a single deletion: "delete folder" or "delete file", with "cancel" and
// "delete".
class MyFilesDialog : public AlertCustomizedForDecisions {
    Q_OBJECT
public:
    MyFilesDialog(bool isFolder, std::function<void()> onDeleteFile, QWidget *parent = nullptr);
    static QString getAlertContent(bool isFolder);
};

// The selection bar: "Delete" (only while any entry is marked, action 1), "Cancel" (2) and
// "Delete All" (3).
class ButtonShare : public QWidget {
    Q_OBJECT
public:
    explicit ButtonShare(ActionCallback onClick, QWidget *parent = nullptr);
};

// One row: in selection mode a check box, then the icon, the name above the modification time,
// and a forward arrow for a folder. A tap (or Enter) runs actionDecision.
class MyFilesItems : public QWidget {
    Q_OBJECT
public:
    MyFilesItems(FolderEntry entity, QDateTime modified, bool isSelecting, PathCallback onOpenFolder,
                 PathCallback onUnzip, PathCallback onOpenFile, EntryCallback onMark, QWidget *parent = nullptr);

    const FolderEntry entity;
    const QDateTime modified;
    const bool isSelecting;

    bool isArchive() const;
    void actionDecision();
    // "yMd jms" in English (United States): 12/16/2026 5:09:58 AM.
    static QString convertDaTeyMdAddJMS(const QDateTime &time);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PathCallback m_onOpenFolder;
    PathCallback m_onUnzip;
    PathCallback m_onOpenFile;
    EntryCallback m_onMark;
    bool m_pressed = false;
    bool m_hovered = false;
};

// A row that can be swiped toward its end to reveal a red "Delete" action at its start; the
// context menu and the Delete key offer the same. Deletion asks first.
class SlidableMyFileItem : public QWidget {
    Q_OBJECT
public:
    SlidableMyFileItem(EntryCallback onMark, PathCallback onOpenFolder, bool isSelecting, FolderEntry entity,
                       QDateTime modified, std::function<void()> onChanged, QWidget *parent = nullptr);

    const FolderEntry entity;

    MyFilesItems *content() const { return m_content; }
    bool isPaneOpen() const { return m_offset != 0; }
    void openPane();
    void closePane();
    // Asks whether to delete the entry.
    void check();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void placeContent();
    int paneWidth() const { return width() / 2; }
    // +1 when the end lies to the right (left-to-right text), -1 otherwise.
    int endward() const;

    std::function<void()> m_onChanged;
    MyFilesItems *m_content = nullptr;
    QWidget *m_pane = nullptr;
    int m_offset = 0;
    QPoint m_pressAt;
    int m_pressOffset = 0;
    bool m_dragging = false;
};

// The folder page's body: the scrolling rows (or the large open-folder picture when there are
// none) and, in selection mode, the selection bar. Rows keep one height and are made only while
// they are near the view, so a folder of a hundred thousand entries opens as fast as a small one;
// Up and Down move between them.
class MyFilesCore : public QWidget {
    Q_OBJECT
public:
    using RowFactory = std::function<SlidableMyFileItem *(const FolderEntry &entry)>;

    MyFilesCore(QList<FolderEntry> entries, RowFactory makeRow, bool isSelecting, ActionCallback onClick,
                QWidget *parent = nullptr);

    const QList<FolderEntry> entries;
    const bool isSelecting;

    // The height of every row: room for a name of two lines above its time.
    static int rowHeight();
    // The rows that exist now, in the order of the entries.
    QList<SlidableMyFileItem *> rows() const;
    // Scrolls until the row of the entry at index shows, and gives it.
    SlidableMyFileItem *showRow(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CardGrid *m_list = nullptr;
};

namespace my_files {
// Deletes the file or folder at path, tells the student how it went, then runs onChanged.
QCoro::Task<> onDeleteFile(QString path, std::function<void()> onChanged);
// Unpacks the archive at path into its own folder beside it, off the UI thread, with a
// progress dialog whose "Cancel" stops it; a failure is told; then runs onChanged.
QCoro::Task<> onUnzipFile(QString path, std::function<void()> onChanged);
// Opens the file with its default application (allow-listed kinds only).
void openDocument(const QString &path);
} // namespace my_files
