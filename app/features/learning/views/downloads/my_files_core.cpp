/*
 * Builds the body of a folder page, from the list and its rows down to the dialogs and the file
 * work behind them. The list makes each row through a factory; a row is a sliding shell that holds
 * a red delete pane and, stacked over it, the visible content. The shell filters the content's
 * events first to tell swipes from taps, and the content then decides what a tap means. Deleting
 * and unpacking run as coroutines that outlive the row which started them, so they take copies and
 * report through a callback. Marks are read while widgets are built, so a changed mark shows only
 * after a rebuild.
 */
#include "features/learning/views/downloads/my_files_core.h"

#include "config/fonts.h"
#include "config/themes.h"
#include "core/files/open_files.h"
#include "core/i18n/translations.h"
#include "core/notices/custom_snack_bar.h"
#include "features/learning/controllers/entry_marks.h"
#include "features/learning/platform/zip_extractor.h"
#include "ui/kit/card_grid.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/popup_menu.h"
#include "ui/kit/progress_dialog.h"
#include "ui/kit/reading_direction.h"
#include "ui/kit/styled_label.h"
#include "ui/navigator.h"

#include <QContextMenuEvent>
#include <QCoroFuture>
#include <QFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr QChar folderGlyph(0xF07B);
constexpr QChar folderOpenGlyph(0xF07C);
constexpr QChar attachmentGlyph(0xF0C6);
constexpr QChar documentGlyph(0xF15B);
constexpr QChar checkGlyph(0xF00C);
constexpr QChar trashGlyph(0xF1F8);
constexpr QChar forwardGlyph(0xF054);
constexpr QChar backwardGlyph(0xF053);

const QColor deleteRed = QColor::fromRgba(0xfff44336);
const QColor blueGrey = QColor::fromRgba(0xff607d8b);

// The label is 4 pixels larger than the glyph each way, so a 24 pixel icon takes a 28 pixel
// square.
QLabel *iconLabel(QChar glyph, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icon_pixmaps::glyphPixmap(glyph, size, color));
    label->setFixedSize(size + 4, size + 4);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void closeDialogOf(QWidget *content)
{
    if (Navigator *navigator = Navigator::instance())
        navigator->closeModal(content);
}

// A row: its margins, the entry's name in at most two lines, and the time under it.
constexpr QMargins rowMargins(16, 10, 16, 10);
// Used both for the name label and in MyFilesCore::rowHeight(). Changing the layout in one place
// only would clip the rows or leave gaps.
constexpr int nameLines = 2;
constexpr int textGap = 2;

// Works on a copy of the role, so the theme keeps its own size. rowHeight() measures with this
// same style, which keeps the fixed height in step with the drawn text.
TextStyle nameStyle(const Theme &t)
{
    TextRole role = t.titleMedium;
    role.pixelSize = 14;
    return TextStyle{role.font(), t.colorOf(t.titleMedium)};
}

TextStyle timeStyle(const Theme &t)
{
    TextRole role = t.titleSmall;
    role.pixelSize = 10;
    return TextStyle{role.font(), t.colorOf(t.titleSmall)};
}

} // namespace

// ---------------------------------------------------------------------------------------------

AlertCustomizedForDecisions::AlertCustomizedForDecisions(QWidget *alertContent, const QList<QPushButton *> &actions,
                                                         const QString &title, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("alertForDecisions"));
    const Theme &theme = Themes::current();
    // These two widths are also the limits that sizeHint() clamps to.
    setMinimumWidth(300);
    setMaximumWidth(420);
    // By type, so that subclasses and callers may name the dialog as they like.
    setStyleSheet(QStringLiteral("AlertCustomizedForDecisions { background: %1; border-radius: 8px; }")
                      .arg(theme.cardColor.name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(this);
    followReadingMargins(column, this, QMargins(24, 22, 16, 10));
    column->setSpacing(16);
    // An empty title leaves out the heading altogether, so no blank line or spacing remains above
    // the content.
    if (!title.isEmpty()) {
        auto *heading = new StyledLabel(title, [](const Theme &t) {
            TextRole role = t.titleLarge;
            role.pixelSize = 18;
            role.weight = 600;
            return TextStyle{role.font(), t.colorOf(t.titleLarge)};
        });
        heading->setObjectName(QStringLiteral("alertTitle"));
        alignStart(heading);
        column->addWidget(heading);
    }
    // Titles and texts start on the reading side even when they are names in another script.
    if (auto *text = qobject_cast<QLabel *>(alertContent))
        alignStart(text);
    if (alertContent)
        column->addWidget(alertContent);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    for (QPushButton *button : actions)
        buttons->addWidget(button);
    column->addLayout(buttons);
    // Callers therefore list the confirming button last. An empty action list is allowed and gives
    // no default.
    if (!actions.isEmpty())
        actions.last()->setDefault(true);
}

// The button is returned without a parent and gets one when a dialog's layout takes it in. Its
// object name is how callers find it again.
QPushButton *AlertCustomizedForDecisions::createActionButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // As wide as a text button at least: a two-letter word stays a target the pointer finds.
    button->setMinimumSize(64, 36);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: %1; background: transparent; border: none; border-radius: 4px; padding: 0 12px;"
        " font-weight: 600; }"
        "QPushButton:hover { background: rgba(128, 128, 128, 40); }"
        "QPushButton:focus { background: rgba(128, 128, 128, 60); }")
                              .arg(Themes::current().primaryColor.name()));
    return button;
}

// Widens the dialog until its longest text fits on one line, within the limits. With side margins
// of 24 and 16, a text 350 wide asks for 390 and gets it; one of 200 asks for 240 and gets the
// minimum of 300; one of 500 asks for 540, is held at 420 and has to wrap.
QSize AlertCustomizedForDecisions::sizeHint() const
{
    const QSize hint = QFrame::sizeHint();
    const QMargins margins = layout()->contentsMargins();
    int wanted = hint.width();
    for (const StyledLabel *text : findChildren<StyledLabel *>())
        wanted = qMax(wanted, text->oneLineWidth() + margins.left() + margins.right());
    const int width = qBound(minimumWidth(), wanted, maximumWidth());
    // The height is worked out for the final width, because wrapped text gets taller as the dialog
    // gets narrower.
    return QSize(width, hasHeightForWidth() ? heightForWidth(width) : hint.height());
}

void AlertCustomizedForDecisions::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms through the default (last) button; focus moves with Tab.
    QFrame::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

QString MyFilesDialog::getAlertContent(bool isFolder)
{
    return isFolder ? QStringLiteral("delete folder") : QStringLiteral("delete file");
}

MyFilesDialog::MyFilesDialog(bool isFolder, std::function<void()> onDeleteFile, QWidget *parent)
    : AlertCustomizedForDecisions(
          [isFolder] {
              // The base class needs its content before this constructor's body runs, so the label
              // is built in a lambda called on the spot.
              auto *text = new StyledLabel(getAlertContent(isFolder), [](const Theme &t) {
                  return TextStyle{t.titleMedium.font(), t.colorOf(t.titleMedium)};
              });
              text->setObjectName(QStringLiteral("myFilesDialogContent"));
              return text;
          }(),
          {createActionButton(QStringLiteral("cancel"), QStringLiteral("myFilesDialogCancel")),
           createActionButton(QStringLiteral("delete"), QStringLiteral("myFilesDialogDelete"))},
          {}, parent)
{
    // The buttons were created inside the base initialiser and no pointer was kept, so they are
    // looked up by name. The names here and above must match.
    auto *cancel = findChild<QPushButton *>(QStringLiteral("myFilesDialogCancel"));
    auto *remove = findChild<QPushButton *>(QStringLiteral("myFilesDialogDelete"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeDialogOf(this); });
    // Runs the callback and nothing more: closing the dialog after a deletion is up to whoever
    // supplies the callback or connects to the button.
    connect(remove, &QPushButton::clicked, this, [onDeleteFile = std::move(onDeleteFile)] {
        if (onDeleteFile)
            onDeleteFile();
    });
}

// ---------------------------------------------------------------------------------------------

ButtonShare::ButtonShare(ActionCallback onClick, QWidget *parent)
    : QWidget(parent)
{
    // Each button reports a number through onClick: 1 deletes the marked entries, 2 cancels and 3
    // deletes everything. The receiver switches on these numbers, so they must stay in step with
    // it.
    setObjectName(QStringLiteral("buttonShare"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 12);
    row->setSpacing(10);
    row->addStretch(1);
    const auto buildElevatedButton = [&](const QString &label, int action, const QColor &colour,
                                         const QString &name) {
        auto *button = new QPushButton(i18n::translated(label), this);
        button->setObjectName(name);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumSize(64, 36);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                             " border-radius: 4px; padding: 0 16px; }"
                                             "QPushButton:hover { background: %2; }"
                                             "QPushButton:focus { border: 2px solid white; }")
                                  .arg(colour.name(), colour.darker(115).name()));
        // Copies the callback and the number, because the builder lambda and its references end
        // with the constructor.
        connect(button, &QPushButton::clicked, this, [onClick, action] {
            if (onClick)
                onClick(action);
        });
        row->addWidget(button);
    };
    // Whether any entry is marked is read once, when the bar is built.
    if (EntryMarks::shared().anyMarked())
        buildElevatedButton(QStringLiteral("Delete"), 1, deleteRed, QStringLiteral("selectionDelete"));
    // Cancel and Delete All do not depend on marks, so with nothing marked the bar holds just
    // these two.
    buildElevatedButton(QStringLiteral("Cancel"), 2, blueGrey, QStringLiteral("selectionCancel"));
    buildElevatedButton(QStringLiteral("Delete All"), 3, deleteRed, QStringLiteral("selectionDeleteAll"));
    row->addStretch(1);
}

// ---------------------------------------------------------------------------------------------

MyFilesItems::MyFilesItems(FolderEntry entity, QDateTime modified, bool isSelecting, PathCallback onOpenFolder,
                           PathCallback onUnzip, PathCallback onOpenFile, EntryCallback onMark, QWidget *parent)
    : QWidget(parent)
    , entity(std::move(entity))
    , modified(std::move(modified))
    , isSelecting(isSelecting)
    , m_onOpenFolder(std::move(onOpenFolder))
    , m_onUnzip(std::move(onUnzip))
    , m_onOpenFile(std::move(onOpenFile))
    , m_onMark(std::move(onMark))
{
    // From here on the entry must be read as this->entity: the parameter of the same name hides
    // the member and has already been moved from.
    setObjectName(QStringLiteral("myFilesItem"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    const Theme &theme = Themes::current();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(rowMargins);
    row->setSpacing(12);
    if (isSelecting) {
        // buildContainerRadius
        auto *box = new QLabel(this);
        box->setObjectName(QStringLiteral("markBox"));
        box->setFixedSize(20, 20);
        box->setAlignment(Qt::AlignCenter);
        // The mark is looked up once by path. A tap that toggles it does not repaint this box, so
        // the list has to be rebuilt to show the change.
        const bool marked = EntryMarks::shared().isMarked(this->entity.path);
        box->setProperty("marked", marked);
        box->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid %1; border-radius: 3px; }")
                               .arg(theme.colorOf(theme.titleMedium).name()));
        // buildCheckIcon: white on white when unmarked.
        box->setPixmap(icon_pixmaps::glyphPixmap(checkGlyph, 14, marked ? theme.primaryColor : QColor(Qt::white)));
        row->addWidget(box);
    }
    // buildIcon
    const QChar glyph = this->entity.isFolder ? folderGlyph : isArchive() ? attachmentGlyph : documentGlyph;
    // A theme without a valid icon colour falls back to its primary colour.
    auto *icon = iconLabel(glyph, 24, theme.iconColor.isValid() ? theme.iconColor : theme.primaryColor, this);
    icon->setObjectName(QStringLiteral("entryIcon"));
    icon->setProperty("glyph", int(glyph.unicode()));
    row->addWidget(icon);

    // buildItemTitleAndSubtitle
    auto *texts = new QVBoxLayout;
    texts->setSpacing(textGap);
    auto *name = new StyledLabel(this->entity.name, nameStyle);
    name->setObjectName(QStringLiteral("entryName"));
    // Cutting in the middle keeps the end of a long name visible, and with it the extension.
    name->setMaxLines(nameLines, Qt::ElideMiddle);
    // One line, drawn as the name is: both start at the row's start side in either direction.
    auto *time = new StyledLabel(convertDaTeyMdAddJMS(this->modified), timeStyle);
    time->setObjectName(QStringLiteral("entryTime"));
    time->setMaxLines(1);
    // The row height always has room for two name lines. The stretches above and below centre the
    // texts when the name needs only one.
    texts->addStretch(1);
    texts->addWidget(name);
    texts->addWidget(time);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    if (this->entity.isFolder) {
        // The arrow points to the reading end, so it flips when either the widget or the language
        // runs right to left.
        auto *arrow = iconLabel(layoutDirection() == Qt::RightToLeft || i18n::mirrored() ? backwardGlyph : forwardGlyph,
                                16, theme.colorOf(theme.titleSmall), this);
        arrow->setObjectName(QStringLiteral("folderArrow"));
        row->addWidget(arrow);
    }
    // Spoken by screen readers. The tests run in the same order as in actionDecision(), so the
    // announced kind matches what a tap does.
    const QString kind = this->entity.isFolder ? QStringLiteral("Folder")
                         : isArchive()         ? QStringLiteral("Archive")
                                               : QStringLiteral("File");
    setAccessibleName(this->entity.name);
    setAccessibleDescription(kind);
}

bool MyFilesItems::isArchive() const
{
    // The folder test comes first, so a folder named "old.zip" is still opened as a folder and
    // never sent to the unpacker.
    return !entity.isFolder && folder_entries::isArchiveName(entity.name);
}

// Uses a fixed US English locale whatever the interface language, with a 12-hour clock: 14:07:09
// is shown as 2:07:09 PM. An invalid time gives an empty text.
QString MyFilesItems::convertDaTeyMdAddJMS(const QDateTime &time)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

// Selection mode outranks the entry's kind: while it is on, a tap only reports the entry for
// marking and opens nothing. Otherwise the order is folder, archive, plain file. A callback that
// was not supplied makes the tap do nothing.
void MyFilesItems::actionDecision()
{
    if (isSelecting) {
        if (m_onMark)
            m_onMark(entity);
    } else if (entity.isFolder) {
        if (m_onOpenFolder)
            m_onOpenFolder(entity.path);
    } else if (isArchive()) {
        if (m_onUnzip)
            m_onUnzip(entity.path);
    } else if (m_onOpenFile) {
        m_onOpenFile(entity.path);
    }
}

void MyFilesItems::mousePressEvent(QMouseEvent *event)
{
    // A press with another button clears the flag, so its release cannot count as a tap.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MyFilesItems::mouseReleaseEvent(QMouseEvent *event)
{
    // Judged before the flag is reset. Swipes do not get this far, since the surrounding row's
    // event filter swallows their release.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tapped)
        // After the event: the tap may rebuild the list this row belongs to.
        QTimer::singleShot(0, this, [this] { actionDecision(); });
    event->accept();
}

void MyFilesItems::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Deferred for the same reason as a mouse tap. With this as the context, the call is
        // dropped if the row is destroyed first.
        QTimer::singleShot(0, this, [this] { actionDecision(); });
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MyFilesItems::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void MyFilesItems::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void MyFilesItems::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme &theme = Themes::current();
    // The background has to be opaque, because the content slides over the red delete pane and
    // would let it show through.
    painter.fillRect(rect(), theme.pageBackground);
    if (m_hovered || hasFocus()) {
        QColor tint = theme.primaryColor;
        tint.setAlpha(hasFocus() ? 40 : 22);
        painter.fillRect(rect(), tint);
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme.primaryColor, 2));
        // Inset by half the pen width so that the frame is not cut off at the edges.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // buildBoxDecorationLine
    painter.setPen(QPen(theme.dividerColor, 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

// ---------------------------------------------------------------------------------------------

SlidableMyFileItem::SlidableMyFileItem(EntryCallback onMark, PathCallback onOpenFolder, bool isSelecting,
                                       FolderEntry entity, QDateTime modified, std::function<void()> onChanged,
                                       QWidget *parent)
    : QWidget(parent)
    , entity(entity)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("slidableMyFileItem"));
    // Lets a row be identified by its path from outside, without knowing its type.
    setProperty("entryPath", entity.path);
    // Created before m_content: later siblings are stacked on top, so the content covers the pane
    // until it slides away.
    m_pane = new QWidget(this);
    m_pane->setObjectName(QStringLiteral("slidableDeleteAction"));
    m_pane->setAutoFillBackground(true);
    QPalette pp = m_pane->palette();
    pp.setColor(QPalette::Window, deleteRed);
    m_pane->setPalette(pp);
    m_pane->setCursor(Qt::PointingHandCursor);
    auto *paneRow = new QHBoxLayout(m_pane);
    paneRow->addStretch(1);
    paneRow->addWidget(iconLabel(trashGlyph, 16, Qt::white, m_pane));
    auto *paneLabel = new QLabel(QStringLiteral("Delete"), m_pane);
    paneLabel->setTextFormat(Qt::PlainText);
    QPalette lp = paneLabel->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    paneLabel->setPalette(lp);
    paneRow->addWidget(paneLabel);
    paneRow->addStretch(1);
    // The pane is a plain widget with no click signal of its own, so its button release is caught
    // in eventFilter().
    m_pane->installEventFilter(this);

    // A copy for the unpacking callback below. The row may be deleted while an archive unpacks, so
    // the callback must not reach back into it.
    const std::function<void()> changed = m_onChanged;
    m_content = new MyFilesItems(
        entity, std::move(modified), isSelecting, std::move(onOpenFolder),
        [changed](const QString &path) { my_files::onUnzipFile(path, changed); },
        [](const QString &path) { my_files::openDocument(path); }, std::move(onMark), this);
    // The filter sees the content's mouse and key events before its own handlers do, which lets a
    // swipe be swallowed before it turns into a tap.
    m_content->installEventFilter(this);
    // Icons and labels must let the mouse through, or presses on them would not start at the
    // content and its position would be measured elsewhere. This has to follow the content's
    // construction, when its children exist.
    for (QWidget *child : m_content->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SlidableMyFileItem::sizeHint() const
{
    return m_content->sizeHint();
}

// Gives the sign of the reading direction. Distances are multiplied by it, so m_offset is never
// negative and the swipe logic is written once for both directions.
int SlidableMyFileItem::endward() const
{
    return layoutDirection() == Qt::RightToLeft ? -1 : 1;
}

// The one place where m_offset becomes geometry, so each change of the offset must be followed by
// a call. In a row 400 wide with a pane of 100, fully open, the pane covers 0 to 100 and the
// content starts at 100; right to left, the pane covers 300 to 400 and the content starts at -100.
void SlidableMyFileItem::placeContent()
{
    const int w = paneWidth();
    // The action lies at the start side, under the part the content leaves.
    m_pane->setGeometry(endward() > 0 ? QRect(0, 0, w, height()) : QRect(width() - w, 0, w, height()));
    // Hidden when closed, so the covered pane cannot take part in painting or input.
    m_pane->setVisible(m_offset != 0);
    m_content->setGeometry(m_offset * endward(), 0, width(), height());
}

void SlidableMyFileItem::openPane()
{
    m_offset = paneWidth();
    placeContent();
}

void SlidableMyFileItem::closePane()
{
    m_offset = 0;
    placeContent();
}

void SlidableMyFileItem::resizeEvent(QResizeEvent *)
{
    // An open or half-dragged row snaps to the full pane width; a closed one stays closed.
    if (m_offset != 0)
        m_offset = paneWidth();
    placeContent();
}

// Returning true swallows an event, while passing it to the base lets the content handle it too.
// Presses are only recorded and passed on, because at that moment a tap and a swipe look alike.
bool SlidableMyFileItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pane && event->type() == QEvent::MouseButtonRelease) {
        // The pane is closed before the question appears, so a cancelled deletion leaves the row
        // in its normal state.
        closePane();
        check();
        return true;
    }
    if (watched != m_content)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Global coordinates are needed because the content moves with the drag, and positions
        // relative to it would shift along.
        m_pressAt = mouse->globalPosition().toPoint();
        // A drag may begin on an open row, so movement is added to the offset it started from.
        m_pressOffset = m_offset;
        m_dragging = false;
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            break;
        // Positive means towards the reading end. Right to left, moving from x 300 to 260 is -40
        // times -1, which is 40.
        const int dx = (mouse->globalPosition().toPoint().x() - m_pressAt.x()) * endward();
        // Movement of up to 12 pixels still counts as a tap; the 13th starts the swipe. Once
        // started, it stays a swipe even if the pointer returns.
        if (!m_dragging && qAbs(dx) > 12)
            m_dragging = true;
        if (m_dragging) {
            // The content cannot move past its resting place or beyond the pane: from 0, a
            // movement of -30 stays at 0, and with a pane of 100, one of 140 stops at 100.
            m_offset = qBound(0, m_pressOffset + dx, paneWidth());
            placeContent();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            // Letting go past a third of the pane opens it, otherwise it springs back. The
            // division is integral: with a pane of 100 the limit is 33, so 33 closes and 34 opens.
            if (m_offset > paneWidth() / 3)
                openPane();
            else
                closePane();
            return true; // a swipe is not a tap
        }
        if (m_offset != 0) {
            closePane(); // a tap on an open row closes its pane
            return true;
        }
        break;
    case QEvent::KeyPress:
        // Keyboard focus sits on the content, so the key arrives here and offers deletion without
        // any swipe.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            check();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SlidableMyFileItem::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    popup_menu::alignItemsToStart(&menu);
    QAction *remove = menu.addAction(icon_pixmaps::glyph(trashGlyph, 14, deleteRed), QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteEntry"));
    // Flowing from the pointer towards the reading end, inside the window.
    QPoint at = event->globalPos();
    // Moves the menu to the left of the pointer: at x 500 with a menu 120 wide it starts at 380.
    if (isRightToLeft())
        at.rx() -= menu.sizeHint().width();
    // exec() returns null when the menu is dismissed, which never equals remove, so nothing is
    // deleted then.
    if (menu.exec(popup_menu::keptInside(&menu, this, at)) == remove)
        check();
}

void SlidableMyFileItem::check()
{
    // checkDeletingFiles
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    // Path and callback are copied so that the click handler does not need this row, which may be
    // rebuilt while the dialog is open.
    const QString path = entity.path;
    const std::function<void()> changed = m_onChanged;
    // The callback is left empty, so the dialog's own handler does nothing and the one connected
    // below both deletes and closes.
    auto *dialog = new MyFilesDialog(entity.isFolder, {});
    dialog->setObjectName(QStringLiteral("myFilesDialog"));
    auto *remove = dialog->findChild<QPushButton *>(QStringLiteral("myFilesDialogDelete"));
    // onPressed: the deletion runs on without the dialog.
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, path, changed] {
        my_files::onDeleteFile(path, changed);
        closeDialogOf(dialog);
    });
    navigator->showDialog(dialog, ModalOptions{.barrierDismissible = false, .backDismissible = true});
    // Focus has to be set after the dialog is shown, and it goes to the confirming button.
    remove->setFocus();
}

// ---------------------------------------------------------------------------------------------

MyFilesCore::MyFilesCore(QList<FolderEntry> entries_, RowFactory makeRow, bool isSelecting, ActionCallback onClick,
                         QWidget *parent)
    : QWidget(parent)
    , entries(std::move(entries_))
    , isSelecting(isSelecting)
{
    setObjectName(QStringLiteral("myFilesCore"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // buildBodyList
    if (entries.isEmpty()) {
        // An empty folder gets no grid, which is why rows() and showRow() have to test m_list.
        auto *empty = iconLabel(folderOpenGlyph, 100, QColor(0x9e, 0x9e, 0x9e), this);
        empty->setObjectName(QStringLiteral("emptyFolderPicture"));
        empty->setFixedSize(140, 140);
        column->addStretch(1);
        column->addWidget(empty, 0, Qt::AlignCenter);
        column->addStretch(1);
    } else {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("myFilesList"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *list = new QWidget;
        auto *listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        listColumn->setSpacing(0);
        // All rows share one height worked out from the fonts, so the grid needs no row's own
        // size.
        m_list = new CardGrid(rowHeight(), CardGrid::list);
        m_list->setObjectName(QStringLiteral("myFilesRows"));
        // The factory reads from the member entries by index, so that list must keep its order and
        // length as long as the grid exists. The parameter was moved from and is empty by now.
        m_list->setItems(int(entries.size()), [this, makeRow = std::move(makeRow)](int index) -> QWidget * {
            SlidableMyFileItem *row = makeRow(entries.at(index));
            // eventFilter() reads this number back from the content's parent to find the
            // neighbouring row.
            row->setProperty("rowIndex", index);
            // Added after the row's own filter on the same widget. Qt calls the latest filter
            // first, so arrow keys are handled here before the row sees them.
            row->content()->installEventFilter(this);
            return row;
        });
        listColumn->addWidget(m_list);
        listColumn->addStretch(1);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
    }
    // The bar is added to the outer column, outside the scroll area, so it stays visible while the
    // list scrolls.
    if (isSelecting)
        column->addWidget(new ButtonShare(std::move(onClick), this));
}

// Adds up what a row stacks vertically, always with room for two name lines. With line spacings of
// 18 for the name and 13 for the time it is 10 + 36 + 2 + 13 + 10 = 71. Any change to the row's
// layout must be repeated here.
int MyFilesCore::rowHeight()
{
    const Theme &theme = Themes::current();
    return rowMargins.top() + nameLines * QFontMetrics(nameStyle(theme).font).lineSpacing() + textGap +
           QFontMetrics(timeStyle(theme).font).lineSpacing() + rowMargins.bottom();
}

QList<SlidableMyFileItem *> MyFilesCore::rows() const
{
    QList<SlidableMyFileItem *> made;
    if (m_list) {
        // The cast holds because each item comes from the row factory, which returns this type.
        for (QWidget *row : m_list->madeItems())
            made << static_cast<SlidableMyFileItem *>(row);
    }
    return made;
}

SlidableMyFileItem *MyFilesCore::showRow(int index)
{
    return m_list ? static_cast<SlidableMyFileItem *>(m_list->showItem(index)) : nullptr;
}

// Moves the focus between rows with Up and Down. Other keys and events pass through to the row.
bool MyFilesCore::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int index = watched->parent()->property("rowIndex").toInt() + (key == Qt::Key_Up ? -1 : 1);
            // A null answer, as when there is no grid, leaves the focus where it was.
            if (SlidableMyFileItem *row = showRow(index))
                row->content()->setFocus(Qt::TabFocusReason);
            // Swallowed even when the focus did not move, so the scroll area does not scroll on
            // the same key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

namespace my_files {

// Path and callback are taken by value because the coroutine goes on after its caller, and perhaps
// the row, is gone.
QCoro::Task<> onDeleteFile(QString path, std::function<void()> onChanged)
{
    QFuture<QString> pending = folder_entries::deleteEntryAsync(path);
    const QString error = co_await pending;
    // An empty error text means success.
    if (error.isEmpty()) {
        CustomSnackBar().snackBarSuccess(i18n::translated(QStringLiteral("Deleted successfully")));
    } else {
        // Logs the entry's name only, not its full path.
        qWarning().noquote() << "deleting" << folder_entries::entryName(path) << "failed:" << error;
        CustomSnackBar().snackBarError(i18n::translated(QStringLiteral("Error Deleting file")));
    }
    // Called after a failure too, so the owner can list again what is really on disk.
    if (onChanged)
        onChanged();
}

QCoro::Task<> onUnzipFile(QString path, std::function<void()> onChanged)
{
    // Shared between the interface and the worker: the worker gets the cancel wish through it, and
    // the timer reads total and written from it. Each side holds its own reference.
    auto control = std::make_shared<zip_extractor::Control>();
    const QString target = zip_extractor::targetFolderFor(path);

    // A QPromise cannot be copied, so a shared pointer lets the worker's lambda hold it while this
    // coroutine keeps the future.
    auto promise = std::make_shared<QPromise<zip_extractor::Report>>();
    QFuture<zip_extractor::Report> future = promise->future();
    promise->start();

    ProgressDialog dialog(nullptr);
    dialog.show(Themes::current().cardColor, QColor(0, 0, 0, 178), i18n::translated(QStringLiteral("Unpacking")),
                [control, &dialog] {
                    // Cancelling only raises the flag and closes the dialog. The coroutine still
                    // waits below until the worker has returned its report.
                    control->cancel = true;
                    dialog.close();
                });
    // Declared after the dialog and therefore destroyed before it, so no tick can reach a dialog
    // that no longer exists.
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [control, &dialog] {
        // The bar stays untouched until a total is known, which also avoids dividing by zero. 50
        // written of 200 gives 25, and 200 of 200 gives 100, held at 99.
        const qint64 total = control->total;
        // The dialog closes itself at 100, so the bar stops at 99 until the work has ended.
        if (total > 0)
            dialog.update(int(qMin<qint64>(control->written * 100 / total, 99)));
    });
    poll.start();

    // Runs on a pool thread, so it captures only paths, the promise and the control, and no
    // widgets. Holding control keeps the raw pointer given to unzip() valid.
    QThreadPool::globalInstance()->start([promise, control, path, target] {
        promise->addResult(zip_extractor::unzip(path, target, {}, control.get()));
        promise->finish();
    });
    // The interface keeps running during this wait; the dialog and timer stay alive in the
    // suspended coroutine's frame.
    const zip_extractor::Report report = co_await future;
    // Stopped before the dialog closes, so no late tick updates it afterwards.
    poll.stop();
    dialog.close();

    // Only a failed run is reported; any other status ends without a notice.
    if (report.status == zip_extractor::Report::Status::Failed)
        CustomSnackBar().snackBarError(i18n::translated(QStringLiteral("Error unpacking file")));
    // Runs whatever the status was, so that the folder can be listed again.
    if (onChanged)
        onChanged();
}

void openDocument(const QString &path)
{
    // The task is not awaited, so the caller gets control back without learning how the opening
    // went.
    open_files::openAppFile(path);
}

} // namespace my_files
