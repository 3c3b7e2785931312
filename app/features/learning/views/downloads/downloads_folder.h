#pragma once

#include "features/learning/platform/folder_entries.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class MyFilesCore;
class SlidableMyFileItem;

// A page showing the entries of one folder, newest first: files open, archives unpack in place,
// folders open as pages of their own. A selection mode marks entries for deletion, deletes the
// marked ones or empties the folder.
class DownloadsFolder : public QWidget {
    Q_OBJECT
public:
    // title: the header text; none shows an empty header.
    explicit DownloadsFolder(QString path, std::optional<QString> title = std::nullopt, QWidget *parent = nullptr);
    ~DownloadsFolder() override;

    const QString path;
    const std::optional<QString> title;

    bool isSelecting() const { return m_isSelecting; }
    bool isListing() const { return m_listing; }
    // The latest listing's entries (empty while it runs).
    const QList<FolderEntry> &entries() const { return m_entries; }
    MyFilesCore *filesCore() const { return m_core; }
    // The rows of the latest listing, in order.
    QList<SlidableMyFileItem *> rows() const;

    void updateFilesList();
    void pushScreen(const QString &folderPath);
    void onDelete(const FolderEntry &entry);
    void onClick(int action);
    void openSelection();
    void deleteFiles();
    void deleteAllFiles();

    // The confirmation text of deleteFiles for these names.
    static QString deletionList(const QStringList &names);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QCoro::Task<> getDocumentPath();
    void buildAppBar();
    void createList();
    void setSelecting(bool on);
    void render();

    bool m_isSelecting = false;
    bool m_closed = false;
    bool m_listing = false;
    QString m_listingError;
    int m_generation = 0;
    QList<FolderEntry> m_entries;

    QPushButton *m_selectionToggle = nullptr;
    QWidget *m_spinnerSlot = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<MyFilesCore> m_core;
    QPointer<QWidget> m_dialog;
};
