#pragma once

#include "core/rx.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// The modal download progress dialog: a ring indicator, the message, the percentage and a
// "Cancel" button. A barrier tap does nothing; the back action (Esc) cancels as the button does.
// One value serves one download.
class ProgressDialog : public QObject {
    Q_OBJECT
public:
    // context: a widget of the screen the dialog belongs to.
    explicit ProgressDialog(QWidget *context, QObject *parent = nullptr);
    ~ProgressDialog() override;

    Rx<int> progress{0};
    Rx<QString> message;
    bool isShowing = false;

    void show(const QColor &cardColor, const QColor &barrierColor, const QString &message,
              std::function<void()> onCancel);
    // The message's colour on a card: white on a dark card, near-black on a light one.
    static QColor textColorOn(const QColor &card);
    // Progress of 100 closes the dialog by itself.
    void update(int percent);
    // Closes this dialog (and nothing else) right after the current step; repeated requests
    // close it once.
    void close();

    // The dialog's content while it is showing, for tests and pictures.
    QWidget *contentWidget() const { return m_content; }

private:
    QPointer<QWidget> m_context;
    QPointer<QWidget> m_content;
};
