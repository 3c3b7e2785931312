/*
 * Shows a modal card with a ring, a message, a percentage and a Cancel button. show() builds the
 * card and hands it to the Navigator; from then on progress and message drive it through render,
 * so update() merely sets a value, and reaching 100 leads to close(). isShowing and m_content
 * together keep the state: close() does its work in a later turn of the event loop, and until then
 * show() is refused.
 */
#include "ui/kit/progress_dialog.h"

#include "ui/navigator.h"
#include "ui/kit/shadow.h"
#include "ui/kit/styled_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A ring that spins without a value at 0 and is filled to the value otherwise.
class RingIndicator : public QWidget {
public:
    explicit RingIndicator(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("progressRing"));
        setFixedSize(35, 35);
        m_timer.setInterval(30);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // 10 degrees every 30 ms make a turn in 36 steps, about 1.1 seconds.
            m_angle = (m_angle + 10) % 360;
            update();
        });
    }

    void setValue(int percent)
    {
        m_value = percent;
        // The timer is needed only for the spinning arc, so it stops once there is a value to
        // draw.
        if (m_value <= 0 && isVisible())
            m_timer.start();
        else
            m_timer.stop();
        update();
    }

protected:
    // A value set before the ring was visible started no timer, so it is applied again here.
    void showEvent(QShowEvent *) override { setValue(m_value); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(QPen(QColor::fromRgba(0xff607d8b), 4));
        painter.drawEllipse(ring);
        painter.setPen(QPen(QColor::fromRgba(0xff448aff), 4, Qt::SolidLine, Qt::FlatCap));
        // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock, so
        // negative angles turn clockwise. The filled arc starts at the top: 25 gives a span of
        // -1440, a clockwise quarter, and values above 100 stop at a full ring.
        if (m_value <= 0)
            painter.drawArc(ring, -m_angle * 16, 90 * 16);
        else
            painter.drawArc(ring, 90 * 16, -qMin(m_value, 100) * 360 * 16 / 100);
    }

private:
    QTimer m_timer;
    int m_value = 0;
    int m_angle = 0;
};

// The dialog's card: the back action runs onBack.
class Card : public QFrame, public BackGuard {
public:
    std::function<void()> onBack;

    void backRequested() override
    {
        if (onBack)
            onBack();
    }
};

} // namespace

ProgressDialog::ProgressDialog(QWidget *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{}

ProgressDialog::~ProgressDialog()
{
    // A card still open is closed through the Navigator; if there is none or closeModal() returns
    // false, it is deleted here.
    if (m_content) {
        if (Navigator *navigator = Navigator::instance(); !navigator || !navigator->closeModal(m_content))
            delete m_content;
    }
}

QColor ProgressDialog::textColorOn(const QColor &card)
{
    // Perceived brightness, so that saturated colours such as the primary purple keep white text.
    const double luminance = 0.299 * card.redF() + 0.587 * card.greenF() + 0.114 * card.blueF();
    // White scores 1.0 and yellow 0.886, so both get dark text; pure red scores 0.299 and gets
    // white.
    return luminance > 0.6 ? QColor(0, 0, 0, 222) : QColor(Qt::white);
}

void ProgressDialog::show(const QColor &cardColor, const QColor &barrierColor, const QString &text,
                          std::function<void()> onCancel)
{
    Navigator *navigator = Navigator::instance();
    // While a card exists a second call is ignored, along with its text and onCancel.
    if (!navigator || m_content)
        return;
    // Set before render runs below, because close() does nothing unless isShowing is true.
    isShowing = true;
    message.set(text);

    auto *card = new Card;
    card->setObjectName(QStringLiteral("progressDialog"));
    card->setMinimumWidth(280);
    // HexArgb keeps the colour's alpha in the style sheet.
    card->setStyleSheet(QStringLiteral("#progressDialog { background-color: %1; border-radius: 15px; }")
                            .arg(cardColor.name(QColor::HexArgb)));
    addShadow(card, 10, QPointF(0, 5), QColor(0, 0, 0, 90));

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *ring = new RingIndicator(card);
    row->addWidget(ring, 0, Qt::AlignVCenter);
    // White text on the light theme's white card would not be seen: the message takes the colour
    // that stands out from the card.
    const QColor messageColor = textColorOn(cardColor);
    auto *messageLabel = new StyledLabel(text, [messageColor](const Theme &) {
        QFont font;
        font.setPixelSize(17);
        font.setWeight(QFont::Bold);
        return TextStyle{font, messageColor};
    });
    messageLabel->setObjectName(QStringLiteral("progressMessage"));
    messageLabel->setMaxLines(1);
    row->addWidget(messageLabel, 1);
    layout->addLayout(row);

    auto *percent = new QLabel(card);
    percent->setObjectName(QStringLiteral("progressPercent"));
    percent->setTextFormat(Qt::PlainText);
    QFont percentFont = percent->font();
    percentFont.setPixelSize(15);
    percent->setFont(percentFont);
    QPalette pp = percent->palette();
    pp.setColor(QPalette::WindowText, QColor(0, 0, 0, 222));
    percent->setPalette(pp);
    layout->addWidget(percent, 0, Qt::AlignRight);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), card);
    cancel->setObjectName(QStringLiteral("progressCancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: none;"
                                         " border-radius: 4px; padding: 8px 16px; }")
                              .arg(Themes::current().buttonColor.name()));
    // Cancelling just runs the callback; the card stays until close() takes effect or the
    // ProgressDialog is destroyed.
    const auto cancelDownload = [onCancel = std::move(onCancel)] {
        if (onCancel)
            onCancel();
    };
    connect(cancel, &QPushButton::clicked, card, cancelDownload);
    // The back action (Esc) cancels, as the button does; a tap beside the dialog does nothing.
    card->onBack = cancelDownload;
    layout->addWidget(cancel, 0, Qt::AlignRight);

    const auto render = [this, ring, messageLabel, percent] {
        const int value = progress.value();
        // close() is deferred, so the lines below still work on a live card.
        if (value == 100)
            close();
        ring->setValue(value);
        messageLabel->setText(message.value());
        percent->setText(value > 0 ? QString::number(value) + QLatin1Char('%') : QString());
        percent->setVisible(value > 0);
    };
    observe(card, {&progress, &message}, render);
    // Fills the card from the current values before it is shown.
    render();

    m_content = card;
    navigator->showDialog(
        card,
        ModalOptions{.barrierDismissible = false, .backDismissible = false, .barrierColor = barrierColor});
}

void ProgressDialog::update(int percent)
{
    progress.set(percent);
}

void ProgressDialog::close()
{
    if (!isShowing)
        return;
    // Deferred, also when the request comes from the content itself at 100 %.
    QTimer::singleShot(0, this, [this] {
        // Several requests may be queued before the first one runs; the later ones find isShowing
        // false and stop.
        if (!isShowing)
            return;
        isShowing = false;
        if (Navigator *navigator = Navigator::instance(); navigator && m_content)
            navigator->closeModal(m_content);
        // Lets show() build a new card.
        m_content = nullptr;
    });
}
