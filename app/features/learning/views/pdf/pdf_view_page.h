#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;

// A ring that fills with the share of a transfer received, or turns while the total is unknown.
class RingProgress : public QWidget {
    Q_OBJECT
public:
    explicit RingProgress(int diameter, QWidget *parent = nullptr);

    // A fraction from 0 to 1, or a negative value while the size is unknown.
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    bool isSpinning() const { return m_fraction < 0; }

    QSize sizeHint() const override { return QSize(m_diameter, m_diameter); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    double m_fraction = -1;
    int m_angle = 0;
    QTimer m_spin;
};

// One PDF lesson from the backend, page under page with zoom and scrolling, and a button that
// saves it into the user's Downloads folder and opens the saved copy. Object name "pdfViewPage".
class PDFViewPage : public QWidget {
    Q_OBJECT
public:
    // Largest document shown; a bigger one shows the error page.
    static constexpr qint64 largestDocument = 256 * 1024 * 1024;
    static constexpr double minimumZoom = 0.1;
    static constexpr double maximumZoom = 8;
    static constexpr int pageMargin = 8;

    // url: the backend root URL, "/" and the lesson's server-relative path; title: the lesson's
    // name, shown in the bar and the base of the saved file's name.
    PDFViewPage(QString url, QString title, QWidget *parent = nullptr);
    ~PDFViewPage() override;

    const QString url;
    const QString title;

    // The address the document is fetched from: url with everything after the host read as the
    // path, so that "#" and "?" in file names stay part of the name.
    static QUrl documentAddress(const QString &url);
    // title + ".pdf", with path separators and the characters Windows forbids in file names
    // replaced by "_", so the file always lands directly in the Downloads folder.
    static QString savedFileName(const QString &title);

    // Saves the document into the Downloads folder and opens it; reports by notices.
    QCoro::Task<> _downloadPdf();

    enum class State { Loading, Shown, Failed };
    State state() const { return m_state; }
    QPdfDocument *document() const { return m_document; }
    QPdfView *view() const { return m_view; }
    RingProgress *progress() const { return m_progress; }
    QAbstractButton *downloadButton() const { return m_download; }
    // The reason shown on the error page.
    QString failure() const;

    // Zooms by factor around the current view, within the limits.
    void zoomBy(double factor);
    double zoomFactor() const;

signals:
    void stateChanged(PDFViewPage::State state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> loadDocument();
    void setState(State state);
    void applyTheme();
    // The zoom that fits a page's width into the view.
    double fittingZoom() const;

    QStackedWidget *m_body = nullptr;
    RingProgress *m_progress = nullptr;
    QPdfView *m_view = nullptr;
    QLabel *m_failure = nullptr;
    QAbstractButton *m_download = nullptr;
    QPdfDocument *m_document = nullptr;
    QByteArray m_bytes;
    // False from the start of the destructor: a fetch that the destruction aborts resumes while
    // the base class is still being destroyed, when a QPointer to the page is not null yet.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QBuffer m_buffer;
    State m_state = State::Loading;
    bool m_saving = false;
};
