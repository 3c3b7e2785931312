/*
 * Shows one folder of the downloads as a page, lets its entries be marked and deleted, and opens
 * subfolders as further pages. getDocumentPath lists the folder asynchronously into m_entries, and
 * render rebuilds the body from those entries, m_listing and m_isSelecting. The marks live in the
 * shared EntryMarks rather than in the page, so a page clears them when it closes but not when
 * another merely covers it. Deletions also run asynchronously and list the folder again as they
 * end; the page may be gone by then, so their callbacks hold it through a QPointer.
 */
#include "features/learning/views/downloads/downloads_folder.h"

#include "config/themes.h"
#include "core/files/downloads_location.h"
#include "core/i18n/translations.h"
#include "features/learning/controllers/entry_marks.h"
#include "features/learning/views/downloads/my_files_core.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/automation.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/styled_label.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "ui/kit/reading_direction.h"

#include <QCoroFuture>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcFolder, "velmora.downloads", QtInfoMsg)

namespace {


// Accepts null, because deleteAllFiles passes a guarded pointer whose dialog may have been closed
// while the deletion ran.
void closeDialogOf(QWidget *content)
{
    if (Navigator *navigator = Navigator::instance(); navigator && content)
        navigator->closeModal(content);
}

// The automation hook opens a folder of the downloads folder as its row would, however many rows
// lie before it: {"cmd":"open","screen":"downloadsFolder","folder":"Unpacked/notes"}; no folder
// names the downloads folder itself. Only folders inside it open.
const bool registered = automation::registerScreen(QStringLiteral("downloadsFolder"), [](const QJsonObject &arguments) {
    // canonicalPath resolves links and ".." and returns an empty string for a path that does not
    // exist. The comparison below therefore works on real locations, and a missing folder is
    // caught by the isEmpty tests.
    const QString root = QDir(downloads_location::downloadsFolder()).canonicalPath();
    const QString folder = arguments.value(QStringLiteral("folder")).toString();
    const QString path = QDir(QDir(root).filePath(folder)).canonicalPath();
    // The slash matters: with the root /data/downloads, a bare prefix test would also accept
    // /data/downloads2/notes.
    if (root.isEmpty() || path.isEmpty() || (path != root && !path.startsWith(root + u'/')))
        return QStringLiteral("no folder \"%1\" in the downloads folder").arg(folder);
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return QStringLiteral("no window");
    navigator->push(new DownloadsFolder(path, path == root ? std::nullopt
                                                           : std::optional<QString>(folder_entries::entryName(path))));
    return QString();
});

} // namespace

DownloadsFolder::DownloadsFolder(QString path, std::optional<QString> title, QWidget *parent)
    : QWidget(parent)
    , path(std::move(path))
    , title(std::move(title))
{
    setObjectName(QStringLiteral("downloadsFolder"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Themes::current().pageBackground);
    setPalette(p);
    if (i18n::mirrored())
        setLayoutDirection(Qt::RightToLeft);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Needs the column installed above, since it adds the bar through layout(), and runs before
    // the title band so that the bar comes first.
    buildAppBar();

    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("downloadsTitleBand"));
    band->setAutoFillBackground(true);
    QPalette bp = band->palette();
    bp.setColor(QPalette::Window, Themes::current().primaryColor);
    band->setPalette(bp);
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(16, 10, 16, 10);
    // The parameter of the same name was moved from in the initialiser list and hides the member,
    // hence this->title. Without a title the band stays, with an empty text.
    auto *heading = new StyledLabel(this->title.value_or(QString()), [](const Theme &t) {
        TextRole role = t.titleMedium;
        role.weight = 600;
        return TextStyle{role.font(), Qt::white};
    });
    heading->setObjectName(QStringLiteral("downloadsTitle"));
    heading->setMaxLines(1);
    heading->setMinimumHeight(20);
    bandRow->addWidget(heading);
    column->addWidget(band);

    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body, 1);

    // Comes last because it renders at once, and render uses the spinner and the toggle from
    // buildAppBar as well as the body layout.
    updateFilesList();
}

// Clears the marks only if hideEvent has not done so. A page deleted some time after closing would
// otherwise wipe marks made meanwhile on the page below.
DownloadsFolder::~DownloadsFolder()
{
    if (!m_closed)
        EntryMarks::shared().clear();
}

void DownloadsFolder::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A page covered by another stays in its stack; a closing one has left it already. The marks
    // go at once: the page is deleted later, when the page below may have marks of its own.
    PageStack *stack = PageStack::of(this);
    // Outside a stack there is no telling a covered page from a closed one, so the clearing is
    // left to the destructor.
    if (!stack || m_closed)
        return;
    for (int i = 0; i < stack->depth(); ++i) {
        if (stack->at(i) == this)
            return;
    }
    m_closed = true;
    m_isSelecting = false;
    EntryMarks::shared().clear();
}

void DownloadsFolder::buildAppBar()
{
    const Theme &theme = Themes::current();
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("downloadsAppBar"));
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, theme.appBarBackgroundColor);
    bar->setPalette(p);
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(8);

    auto *back = new QPushButton(bar);
    back->setObjectName(QStringLiteral("downloadsBack"));
    back->setIcon(icon_pixmaps::glyph(backArrowGlyph(), 18, theme.iconColor));
    back->setIconSize(QSize(20, 20));
    back->setFixedSize(40, 40);
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setToolTip(QStringLiteral("Back"));
    back->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 20px; }"
                                       "QPushButton:hover, QPushButton:focus { background: rgba(128, 128, 128, 50); }"));
    // pop takes away whichever page is on top, so a click that arrives when this page is covered
    // or has already left must not reach it.
    connect(back, &QPushButton::clicked, this, [this] {
        if (PageStack *stack = PageStack::of(this); stack && stack->top() == this)
            stack->pop();
    });
    row->addWidget(back);

    auto *logo = new QLabel(bar);
    logo->setPixmap(QPixmap(assetPath(QStringLiteral("images/logo.png")))
                        .scaled(80, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setFixedSize(80, 30);
    row->addWidget(logo);
    row->addStretch(1);

    m_spinnerSlot = new ProgressSpinner(22, theme.primaryColor, bar);
    m_spinnerSlot->setObjectName(QStringLiteral("downloadsListingSpinner"));
    row->addWidget(m_spinnerSlot);
    m_selectionToggle = new QPushButton(bar);
    m_selectionToggle->setObjectName(QStringLiteral("downloadsSelectionToggle"));
    m_selectionToggle->setFlat(true);
    m_selectionToggle->setCursor(Qt::PointingHandCursor);
    m_selectionToggle->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; border-radius: 4px; padding: 6px 12px; font-weight: 600; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(128, 128, 128, 50); }")
            .arg(theme.primaryColor.name()));
    connect(m_selectionToggle, &QPushButton::clicked, this, &DownloadsFolder::openSelection);
    row->addWidget(m_selectionToggle);
    layout()->addWidget(bar);
}

// Empty while a listing runs, because render has dropped m_core by then.
QList<SlidableMyFileItem *> DownloadsFolder::rows() const
{
    return m_core ? m_core->rows() : QList<SlidableMyFileItem *>();
}

void DownloadsFolder::updateFilesList()
{
    getDocumentPath();
}

QCoro::Task<> DownloadsFolder::getDocumentPath()
{
    // The page shows the last listing started; an earlier one that ends later is dropped.
    const int generation = ++m_generation;
    // Stays true until the newest listing ends, so render shows the spinner and hides the
    // selection toggle throughout, even if an older listing finishes in between.
    m_listing = true;
    render();
    QPointer<DownloadsFolder> self(this);
    QFuture<folder_entries::Listing> pending = folder_entries::listFolderAsync(path);
    const folder_entries::Listing listing = co_await pending;
    // self is tested first, as m_generation belongs to a page that may have been deleted during
    // the wait. If listings 5 and 6 overlap, 5 finds m_generation at 6 and leaves without touching
    // the entries or the spinner.
    if (!self || generation != m_generation)
        co_return;
    // An error is only logged; whatever entries the listing carries are still shown.
    if (!listing.error.isEmpty())
        qCWarning(lcFolder).noquote() << "listing stopped:" << listing.error;
    m_entries = listing.entries;
    QStringList paths;
    for (const FolderEntry &entry : m_entries)
        paths << entry.path;
    EntryMarks::shared().recordListing(paths);
    m_listing = false;
    render();
}

// Rebuilds the body from scratch on each call, so a change of entries, marks or mode needs no row
// to be updated in place.
void DownloadsFolder::render()
{
    m_spinnerSlot->setVisible(m_listing);
    m_selectionToggle->setVisible(!m_listing && !m_entries.isEmpty());
    m_selectionToggle->setText(i18n::translated(m_isSelecting ? QStringLiteral("Complete") : QStringLiteral("Delete")));

    // The old rows are about to go, so the focused one is remembered by its path and found again
    // among the new ones. This works when rows are replaced directly by rows, as after marking an
    // entry; a render that shows the spinner in between forgets it.
    const bool hadFocus = m_core && m_core->isAncestorOf(focusWidget());
    QString focusedPath;
    if (hadFocus) {
        for (SlidableMyFileItem *row : m_core->rows()) {
            if (row->content()->hasFocus())
                focusedPath = row->entity.path;
        }
    }
    // The callbacks of the rows lead back here, for example through onDelete, so the old list may
    // still be running code and is deleted later. Stretches have no widget, and their items are
    // simply deleted.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old list still exists until the event loop deletes it; without this, rows() and the next
    // render would go on using it.
    m_core = nullptr;
    if (m_listing) {
        auto *spinner = new ProgressSpinner(36, Themes::current().primaryColor);
        spinner->setObjectName(QStringLiteral("downloadsSpinner"));
        m_bodyLayout->addStretch(1);
        m_bodyLayout->addWidget(spinner, 0, Qt::AlignCenter);
        m_bodyLayout->addStretch(1);
        return;
    }
    createList();
    if (!focusedPath.isEmpty()) {
        const auto at = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                     [&](const FolderEntry &entry) { return entry.path == focusedPath; });
        // The remembered entry may be missing from the list, and showRow may return null; in both
        // cases the focus is left alone.
        if (at != m_entries.cend()) {
            if (SlidableMyFileItem *row = m_core->showRow(int(at - m_entries.cbegin())))
                row->content()->setFocus();
        }
    }
}

void DownloadsFolder::createList()
{
    // The callbacks are stored in the list and its rows, which are deleted later than they are
    // replaced, so each checks that the page still exists.
    const QPointer<DownloadsFolder> self(this);
    // Copied into the row factory, so rows created later on match the mode this list was built
    // for. A change of mode takes effect through the rebuild in setSelecting.
    const bool selecting = m_isSelecting;
    m_core = new MyFilesCore(
        m_entries,
        [self, selecting](const FolderEntry &entry) {
            return new SlidableMyFileItem(
                [self](const FolderEntry &marked) {
                    if (self)
                        self->onDelete(marked);
                },
                [self](const QString &folder) {
                    if (self)
                        self->pushScreen(folder);
                },
                selecting, entry, entry.modified,
                [self] {
                    if (self)
                        self->updateFilesList();
                });
        },
        m_isSelecting,
        [self](int action) {
            if (self)
                self->onClick(action);
        });
    m_bodyLayout->addWidget(m_core, 1);
    // Shown and laid out at once rather than on the next turns of the event loop, so that the
    // rows in view exist, and can take focus and clicks, right after a rebuild.
    m_core->show();
    layout()->activate();
}

void DownloadsFolder::pushScreen(const QString &folderPath)
{
    if (Navigator *navigator = Navigator::instance())
        navigator->push(new DownloadsFolder(folderPath, folder_entries::entryName(folderPath)));
}

// Deletes nothing: it switches the entry's mark on or off and redraws. The files go once the
// dialog from deleteFiles is confirmed.
void DownloadsFolder::onDelete(const FolderEntry &entry)
{
    EntryMarks::shared().toggle(entry.path);
    render();
}

// Action 1 deletes the marked entries and 2 leaves the selection. Any other value leads to
// deleteAllFiles, which asks first, so a new action needs a branch of its own before the last one.
void DownloadsFolder::onClick(int action)
{
    if (action == 1)
        deleteFiles();
    else if (action == 2)
        setSelecting(false);
    else
        deleteAllFiles();
}

// Leaves the marks as they are; openSelection is what drops them when the toggle is pressed.
void DownloadsFolder::setSelecting(bool on)
{
    m_isSelecting = on;
    render();
}

// Serves both ways, entering the selection and ending it, and starts from empty marks each time.
// The paths are recorded again after the clearing, from the entries at hand and without listing
// the folder anew.
void DownloadsFolder::openSelection()
{
    EntryMarks::shared().clear();
    QStringList paths;
    for (const FolderEntry &entry : m_entries)
        paths << entry.path;
    EntryMarks::shared().recordListing(paths);
    setSelecting(!m_isSelecting);
}

// A single name stands alone; several are numbered from 1, so a.txt and b.txt give "1. a.txt" and
// "2. b.txt" on separate lines.
QString DownloadsFolder::deletionList(const QStringList &names)
{
    if (names.size() == 1)
        return names.first();
    QStringList lines;
    // The name is filled in last, so a "%1" inside a file name is not taken for a placeholder.
    for (qsizetype i = 0; i < names.size(); ++i)
        lines << QStringLiteral("%1. %2").arg(i + 1).arg(names.at(i));
    return lines.join(u'\n');
}

void DownloadsFolder::deleteFiles()
{
    Navigator *navigator = Navigator::instance();
    // A snapshot that the confirm slot keeps by value, so what gets deleted is what the dialog
    // lists, even if the marks change while it is open.
    const QStringList paths = EntryMarks::shared().marked();
    if (!navigator || paths.isEmpty())
        return;
    QStringList names;
    for (const QString &marked : paths)
        names << folder_entries::entryName(marked);
    auto *content = new StyledLabel(deletionList(names), [](const Theme &t) {
        return TextStyle{t.titleSmall.font(), t.colorOf(t.titleSmall)};
    });
    content->setObjectName(QStringLiteral("deletionList"));
    auto *cancel = AlertCustomizedForDecisions::createActionButton(i18n::translated(QStringLiteral("Cancel")),
                                                                   QStringLiteral("deletionCancel"));
    auto *remove = AlertCustomizedForDecisions::createActionButton(i18n::translated(QStringLiteral("Delete")),
                                                                   QStringLiteral("deletionConfirm"));
    auto *dialog = new AlertCustomizedForDecisions(content, {cancel, remove},
                                                   i18n::translated(QStringLiteral("Do you want to delete?")));
    dialog->setObjectName(QStringLiteral("deleteMarkedDialog"));
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { closeDialogOf(dialog); });
    const QPointer<DownloadsFolder> self(this);
    connect(remove, &QPushButton::clicked, dialog, [self, dialog, paths] {
        for (const QString &marked : paths) {
            // The coroutine takes its data as parameters, which are copied into its frame.
            // Captures would belong to the temporary lambda object, which is gone once the first
            // wait suspends. The deletions are not awaited one after another: with three marks all
            // three are started in this loop.
            [](QString target, QPointer<DownloadsFolder> page) -> QCoro::Task<> {
                QFuture<QString> pending = folder_entries::deleteEntryAsync(target);
                const QString error = co_await pending;
                if (!error.isEmpty())
                    qCWarning(lcFolder).noquote() << "deleting" << folder_entries::entryName(target)
                                                  << "failed:" << error;
                // Each deletion lists the folder again, whether it failed or not, so the page
                // shows what is really left. Listings overtaken by a later one are dropped by the
                // generation check.
                if (page)
                    page->updateFilesList();
            }(marked, self);
        }
        // The selection ends and the dialog closes at once, without waiting for the deletions; a
        // failure appears only in the log and as an entry that is still listed.
        if (self)
            self->setSelecting(false);
        closeDialogOf(dialog);
    });
    m_dialog = dialog;
    // A click beside the dialog does not close it, but going back does. Neither deletes anything,
    // since the work hangs on the confirm button alone.
    navigator->showDialog(dialog, ModalOptions{.barrierDismissible = false, .backDismissible = true});
    remove->setFocus();
}

// Works on the folder itself and ignores the marks. Unlike deleteFiles, it keeps the dialog open
// until the deletion has ended.
void DownloadsFolder::deleteAllFiles()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    auto *cancel = AlertCustomizedForDecisions::createActionButton(i18n::translated(QStringLiteral("Cancel")),
                                                                   QStringLiteral("deletionCancel"));
    auto *remove = AlertCustomizedForDecisions::createActionButton(i18n::translated(QStringLiteral("Delete")),
                                                                   QStringLiteral("deletionConfirm"));
    auto *dialog = new AlertCustomizedForDecisions(
        nullptr, {cancel, remove},
        i18n::translated(QStringLiteral("Do you want to delete all files/folders in this directory?")));
    dialog->setObjectName(QStringLiteral("deleteAllDialog"));
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { closeDialogOf(dialog); });
    const QPointer<DownloadsFolder> self(this);
    // The dialog is used after the wait here, and going back can close it before then, so the
    // coroutine needs a guarded pointer rather than the plain one.
    const QPointer<QWidget> guard(dialog);
    connect(remove, &QPushButton::clicked, dialog, [self, guard, folder = path] {
        [](QString target, QPointer<DownloadsFolder> page, QPointer<QWidget> box) -> QCoro::Task<> {
            QFuture<QString> pending = folder_entries::deleteAllEntriesAsync(target);
            const QString error = co_await pending;
            if (page) {
                // Done before the error is looked at, because a failed run may already have
                // removed some entries. The call returns as soon as the listing is under way, so
                // the render in setSelecting still shows the spinner, and the finished list
                // appears outside selection mode.
                page->updateFilesList();
                page->setSelecting(false);
            }
            if (!error.isEmpty()) {
                // The dialog stays so that the student sees the deletion did not go through.
                qCWarning(lcFolder).noquote() << "deleting all entries failed:" << error;
                co_return;
            }
            closeDialogOf(box);
        }(folder, self, guard);
    });
    m_dialog = dialog;
    navigator->showDialog(dialog, ModalOptions{.barrierDismissible = false, .backDismissible = true});
    remove->setFocus();
}
