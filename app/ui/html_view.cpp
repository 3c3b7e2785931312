#include "ui/html_view.h"

#include "ui/network_image.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextDocument>

HtmlView::HtmlView(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("htmlView"));
    // Links are shown, never followed: neither inside the view nor by the desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

void HtmlView::setFitContent(bool fit)
{
    m_fitContent = fit;
    setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, fit ? QSizePolicy::Minimum : QSizePolicy::Expanding);
    updateGeometry();
}

QVariant HtmlView::loadResource(int type, const QUrl &name)
{
    // A data: address carries its picture inline; the document decodes it itself.
    if (name.scheme().compare(u"data", Qt::CaseInsensitive) == 0)
        return QVariant();
    // Anything else answered with a null value would be read from a local file by the document,
    // so every other request gets an empty but non-null answer. Pictures come from http and
    // https only, later, through the image loader.
    if (type != QTextDocument::ImageResource)
        return QVariant(QByteArray());
    if (NetworkImageLoader::isAllowed(name) && !m_requested.contains(name)) {
        m_requested.insert(name);
        NetworkImageLoader::instance().load(
            name, this, [this, name](const QImage &image) { pictureArrived(name, image); });
    }
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

void HtmlView::pictureArrived(const QUrl &url, const QImage &image)
{
    if (image.isNull())
        return;
    document()->addResource(QTextDocument::ImageResource, url, image);
    // Lay the text out again now that the picture's size is known.
    document()->markContentsDirty(0, document()->characterCount());
    updateGeometry();
}

QSize HtmlView::sizeHint() const
{
    if (!m_fitContent)
        return QTextBrowser::sizeHint();
    const int w = width() > 0 ? width() : 300;
    return QSize(w, heightForWidth(w));
}

QSize HtmlView::minimumSizeHint() const
{
    return m_fitContent ? QSize(0, heightForWidth(width() > 0 ? width() : 300))
                        : QTextBrowser::minimumSizeHint();
}

int HtmlView::heightForWidth(int width) const
{
    if (!m_fitContent)
        return QTextBrowser::heightForWidth(width);
    QTextDocument *doc = document();
    const qreal oldWidth = doc->textWidth();
    const int margins = contentsMargins().left() + contentsMargins().right();
    doc->setTextWidth(qMax(0, width - margins));
    const int h = qCeil(doc->size().height()) + contentsMargins().top() + contentsMargins().bottom();
    doc->setTextWidth(oldWidth);
    return h;
}

void HtmlView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    if (m_fitContent)
        updateGeometry();
}
