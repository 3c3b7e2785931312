/*
 * Shows the profile form and keeps its picture in step with the controller. Each page puts a fresh
 * controller in the locator in place of the previous one, so the page holds it through a QPointer
 * that can become null. Choosing a picture makes a round trip: the button asks the controller, the
 * controller signals for a file, the picker returns a path, and the controller's changed path
 * brings the page to redraw. A picked file takes precedence over the network picture, and a
 * shimmer covers the latter while it loads. Names and contact details are bound to the
 * controller's strings and sent by its update call.
 */
#include "features/account/views/edit_profile_page.h"

#include "ui/kit/form_keys.h"

#include "config/app_config.h"
#include "features/account/controllers/edit_profile_controller.h"
#include "session/site_controller.h"
#include "core/locator.h"
#include "ui/network_image.h"
#include "ui/kit/custom_input_field.h"
#include "ui/kit/text_binding.h"
#include "ui/kit/app_bar_widget.h"
#include "features/account/views/account_widgets.h"
#include "features/account/views/auth_form.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int pictureSize = 100;
const QColor darkBox = QColor::fromRgba(0xff263238);
constexpr QChar personGlyph(0xf007);
constexpr QChar envelopeGlyph(0xf0e0);
constexpr QChar phoneGlyph(0xf095);

// A grey disc with a light band sweeping across it from left to right, while a picture loads.
class CircleShimmer : public QWidget {
public:
    explicit CircleShimmer(QWidget *parent)
        : QWidget(parent)
    {
        // The shimmer lies over the picture, so mouse events are let through to what is beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_sweep.setStartValue(0.0);
        m_sweep.setEndValue(1.0);
        m_sweep.setDuration(1500);
        // A loop count of -1 repeats without end, so the sweep has to be stopped explicitly.
        m_sweep.setLoopCount(-1);
        connect(&m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    // Tied to visibility: a hidden shimmer runs no timer and asks for no repaints.
    void showEvent(QShowEvent *) override { m_sweep.start(); }
    void hideEvent(QHideEvent *) override { m_sweep.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal at = m_sweep.currentValue().toReal();
        QLinearGradient band(rect().topLeft(), rect().topRight());
        const QColor base = QColor::fromRgba(0xffe0e0e0);
        const QColor light = QColor::fromRgba(0xfff5f5f5);
        // The band is a light peak with grey 0.15 to either side: at 0.5 the stops are 0.35, 0.5
        // and 0.65. Near the edges they are clamped, as a gradient accepts positions from 0 to 1
        // only; at 0.1 the left stop becomes 0 instead of -0.05. A later stop at the same position
        // replaces the earlier one.
        band.setColorAt(0, base);
        band.setColorAt(qBound(0.0, at - 0.15, 1.0), base);
        band.setColorAt(qBound(0.0, at, 1.0), light);
        band.setColorAt(qBound(0.0, at + 0.15, 1.0), base);
        band.setColorAt(1, base);
        painter.setPen(Qt::NoPen);
        painter.setBrush(band);
        painter.drawEllipse(rect());
    }

private:
    QVariantAnimation m_sweep;
};

// The picture cropped to fill a circle of size, with a thin black outline; an outline alone
// when the file is no picture.
QPixmap circlePicture(const QString &path, int size)
{
    // Falls back to 1 when there is no application object to ask.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The canvas is sized in device pixels: a size of 100 at ratio 2 gives 200 x 200. Setting the
    // ratio on it lets the painting below go on in logical units.
    QPixmap canvas(QSize(size, size) * ratio);
    canvas.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents; clearing it also leaves the corners outside the circle
    // see-through.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Inset by half a pixel because the pen is centred on the path. With size 100 the circle runs
    // from 0.5 to 99.5, so the outline of width 1 just fits within 0 to 100.
    const QRectF circle(0.5, 0.5, size - 1, size - 1);
    const QImage image(path);
    if (!image.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        // The shorter side is scaled to the circle and the longer one overflows evenly. A 400 x
        // 200 image becomes 200 x 100 for size 100 and is drawn at x = -50, y = 0, which shows its
        // middle.
        const QSize covered = image.size().scaled(size, size, Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRect(QPoint((size - covered.width()) / 2, (size - covered.height()) / 2), covered),
                          image);
        // The outline straddles the clip's edge, so with clipping still on its outer half would be
        // cut away.
        painter.setClipping(false);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    return canvas;
}

} // namespace

namespace {

std::optional<QString> pickWithDialog(QWidget *parent, const QStringList &extensions)
{
    QStringList patterns;
    // Builds a name filter: jpg and png become "Files (*.jpg *.png)".
    for (const QString &extension : extensions)
        patterns << u"*."_s + extension;
    const QString path =
        QFileDialog::getOpenFileName(parent, QString(), QString(), u"Files ("_s + patterns.join(u' ') + u')');
    // The dialog returns an empty path when cancelled, which is turned into no value.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

EditProfile::FilePicker &filePicker()
{
    // One picker for the whole process, created on first use. It is returned by reference so that
    // setFilePicker can replace it.
    static EditProfile::FilePicker picker = pickWithDialog;
    return picker;
}

} // namespace

void EditProfile::setFilePicker(FilePicker picker)
{
    filePicker() = picker ? std::move(picker) : FilePicker(pickWithDialog);
}

EditProfile::EditProfile(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"editProfile"_s);
    setAutoFillBackground(true);
    // Each opening starts afresh, never with the edits of an earlier visit.
    Locator &locator = Locator::instance();
    locator.remove<EditProfileController>();
    // Put after the removal, so that the locator holds this page's controller and not the earlier
    // one.
    m_controller = locator.put(std::make_unique<EditProfileController>(), Locator::Scope::page(this));
    EditProfileController *c = m_controller;
    SiteController *site = app_config::stctrl();
    const auto tr = [site](const QString &english) { return site->translated(english); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));

    auto *form = new QWidget;
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(20, 16, 20, 20);
    rows->setSpacing(14);

    auto *picture = new QWidget;
    picture->setFixedSize(pictureSize, pictureSize);
    // The network picture, the shimmer and the picked picture fill the same square. Later siblings
    // lie on top, so this order of creation is also the stacking order.
    m_networkPicture = new NetworkImageWidget(picture);
    m_networkPicture->setObjectName(u"profilePicture"_s);
    m_networkPicture->setGeometry(0, 0, pictureSize, pictureSize);
    m_networkPicture->setCircular(true);
    m_networkPicture->setFit(NetworkImageWidget::Fit::Cover);
    m_networkPicture->setBackground(Qt::gray);
    m_networkPicture->setFallbackAsset(u"images/profile.jpg"_s);
    m_shimmer = new CircleShimmer(picture);
    m_shimmer->setObjectName(u"profilePictureShimmer"_s);
    m_shimmer->setGeometry(0, 0, pictureSize, pictureSize);
    m_pickedPicture = new QLabel(picture);
    m_pickedPicture->setObjectName(u"pickedPicture"_s);
    m_pickedPicture->setGeometry(0, 0, pictureSize, pictureSize);
    connect(
        m_networkPicture, &NetworkImageWidget::stateChanged, this, [this](NetworkImageWidget::State state) {
            // Loading can go on behind a picked file, and its state changes must not bring the
            // shimmer back over that file. isHidden is used since it holds even before the page is
            // shown.
            m_shimmer->setVisible(m_pickedPicture->isHidden() && state == NetworkImageWidget::State::Loading);
        });
    rows->addWidget(picture, 0, Qt::AlignHCenter);

    m_chooseImage = account_widgets::filledButton(tr(u"Choose Image"_s), u"chooseImageButton"_s, darkBox, 8);
    connect(m_chooseImage, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->getImage();
    });
    if (m_controller)
        connect(m_controller, &EditProfileController::imageFileRequested, this,
                [this](const QStringList &extensions) {
                    // The picker is looked up at each request, so a replacement also takes effect
                    // on a page that is already open.
                    const std::optional<QString> path = filePicker()(this, extensions);
                    // Checked again because the dialog runs its own event loop, during which the
                    // controller may have been deleted. A cancelled choice is passed on as well,
                    // as an empty optional.
                    if (m_controller)
                        m_controller->imagePicked(path);
                });
    rows->addWidget(m_chooseImage, 0, Qt::AlignHCenter);

    StyledLabel *basics = account_widgets::roleLabel(tr(u"Basic Information"_s), &Theme::titleMedium);
    rows->addWidget(basics);
    m_name = new CustomTextField(c->nameController, tr(u"Full Name"_s), false, personGlyph, 1);
    m_email = new CustomTextField(c->emailController, tr(u"Email"_s), false, envelopeGlyph, 1);
    m_phone = new CustomTextField(c->phoneController, tr(u"Phone Number"_s), false, phoneGlyph, 1);
    m_name->setObjectName(u"fullNameField"_s);
    m_email->setObjectName(u"emailField"_s);
    m_phone->setObjectName(u"phoneField"_s);
    for (CustomTextField *field : {m_name, m_email, m_phone})
        rows->addWidget(field);

    m_update =
        account_widgets::filledButton(tr(u"Update Information"_s), u"updateInformationButton"_s, darkBox, 8);
    connect(m_update, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->updateProfile();
    });
    rows->addWidget(m_update, 0, Qt::AlignHCenter);
    for (CustomTextField *field : {m_name, m_email, m_phone})
        submitOnEnter(field, m_update);
    m_cancel = account_widgets::cancelButton(tr(u"Cancel"_s));
    connect(m_cancel, &QPushButton::clicked, this, [this] { account_widgets::closePage(this); });
    rows->addWidget(m_cancel, 0, Qt::AlignHCenter);
    rows->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    // Dragging the list puts the keyboard away.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Runs for any change of the scroll position, whether or not a drag caused it.
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
    });
    m_body = new LoadingSwitch(c->isLoading, scroll);
    layout->addWidget(m_body, 1);

    followWording(this, [this, basics, tr] {
        m_chooseImage->setText(tr(u"Choose Image"_s));
        basics->setText(tr(u"Basic Information"_s));
        m_name->setPlaceholderText(tr(u"Full Name"_s));
        m_email->setPlaceholderText(tr(u"Email"_s));
        m_phone->setPlaceholderText(tr(u"Phone Number"_s));
        m_update->setText(tr(u"Update Information"_s));
        m_cancel->setText(tr(u"Cancel"_s));
    });
    observe(this, {&c->pickedImagePath, &c->profileImageUrl}, [this] { showPicture(); });
    // Shows what the controller holds already; the observer above handles the changes after that.
    showPicture();
}

EditProfileController *EditProfile::controller() const
{
    return m_controller;
}

bool EditProfile::isShowingIndicator() const
{
    return m_body->isShowingIndicator();
}

void EditProfile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Two fifths of the page in whole pixels: 400 wide gives 160. The button has a fixed width, so
    // it must be set again at each resize.
    m_chooseImage->setFixedWidth(width() * 2 / 5);
}

void EditProfile::showPicture()
{
    const QString picked = m_controller->pickedImagePath();
    // Exactly one of the two pictures is shown, depending on whether a path has been picked.
    m_pickedPicture->setVisible(!picked.isEmpty());
    m_networkPicture->setVisible(picked.isEmpty());
    if (!picked.isEmpty()) {
        m_shimmer->hide();
        m_pickedPicture->setPixmap(circlePicture(picked, pictureSize));
        return;
    }
    // Used as it stands: the backend sends the whole address.
    m_networkPicture->setUrl(m_controller->profileImageUrl());
    // Asked for directly after setUrl, because a return from a picked file to the same address
    // might bring no state change to react to.
    m_shimmer->setVisible(m_networkPicture->state() == NetworkImageWidget::State::Loading);
}
