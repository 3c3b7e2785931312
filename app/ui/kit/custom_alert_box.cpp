/*
 * Builds a white prompt with two texts and one button and hands it to the navigator to show. The
 * button's click runs later, after the function has returned: it closes the prompt, takes two
 * steps back and then runs the shell's account action if one is set.
 */
#include "ui/kit/custom_alert_box.h"

#include "config/themes.h"
#include "ui/kit/shell_actions.h"
#include "ui/navigator.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Black is set in the palette because the box is white in any theme. Plain text format keeps
// markup in the texts from being interpreted.
QLabel *blackLabel(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    return label;
}

} // namespace

void CustomAlertBox::showLoginAlertDialog(const QString &title, const QString &content,
                                          const QString &buttonText)
{
    Navigator *navigator = Navigator::instance();
    // Checked before anything is built, so nothing is left without an owner.
    if (!navigator)
        return;

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("loginAlert"));
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, Qt::white);
    box->setPalette(p);
    box->setMinimumWidth(280);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(24, 20, 24, 8);
    layout->setSpacing(16);
    layout->addWidget(blackLabel(title, 18, box));
    layout->addWidget(blackLabel(content, 16, box));

    auto *button = new QPushButton(buttonText, box);
    button->setObjectName(QStringLiteral("loginAlertButton"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The theme colour is read once, when the prompt is built.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px; }")
                              .arg(Themes::current().primaryColor.name()));
    layout->addWidget(button, 0, Qt::AlignRight);

    // The click handler may outlive the box; this pointer turns null when the box is deleted. The
    // navigator is the connection's context, so the handler goes with it.
    QPointer<QFrame> prompt(box);
    QObject::connect(button, &QPushButton::clicked, navigator, [navigator, prompt] {
        // The prompt closes itself rather than through the back step, which would close a
        // showing notice instead and leave the prompt up.
        navigator->closeModal(prompt);
        // The page the prompt was opened from, and one more page, never the shell beneath.
        navigator->pop();
        navigator->pop();
        // The callback may be unset, and calling an empty std::function would throw.
        if (shellActions().showAccountTab)
            shellActions().showAccountTab();
    });

    navigator->showDialog(box, ModalOptions{.barrierDismissible = true, .backDismissible = true});
}
