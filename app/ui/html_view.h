#pragma once

#include <QHash>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

#include <memory>

class QTextDocument;

// Renders backend HTML (descriptions, quiz texts). It loads no local files and follows no links:
// only http and https pictures are fetched, through the network image loader.
class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlView(QWidget *parent = nullptr);
    ~HtmlView() override;

    // Height follows the content and the view never scrolls (for HTML inside a scrolling page).
    void setFitContent(bool fit);

    QVariant loadResource(int type, const QUrl &name) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_fitContent; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void pictureArrived(const QUrl &url, const QImage &image);
    // Forgets every measured height: the content, its pictures or its font changed.
    void contentChanged();
    // Asks the layouts above for room only when the height for the current width moved.
    void followHeight();
    int measure(int width) const;

    bool m_fitContent = false;
    QSet<QUrl> m_requested;
    // Heights by width. A layout asks for several widths before it settles; none of them may
    // touch the shown document, whose relayout would ask again.
    mutable QHash<int, int> m_heights;
    // A copy of the content laid out at widths other than the shown one.
    mutable std::unique_ptr<QTextDocument> m_measuring;
    int m_followedHeight = -1;
};
