#pragma once

#include <QHash>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

// Renders backend HTML (descriptions, quiz texts). It loads no local files and follows no links:
// only http and https pictures are fetched, through the network image loader.
class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlView(QWidget *parent = nullptr);

    // Height follows the content and the view never scrolls (for HTML inside a scrolling page).
    void setFitContent(bool fit);

    QVariant loadResource(int type, const QUrl &name) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_fitContent; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void pictureArrived(const QUrl &url, const QImage &image);

    bool m_fitContent = false;
    QSet<QUrl> m_requested;
};
