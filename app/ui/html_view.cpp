#include "ui/html_view.h"

#include "ui/network_image.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>

namespace {

// Widths a window passes through while it is dragged wider are many; a few dozen are kept.
constexpr qsizetype keptHeights = 64;

} // namespace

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
    connect(document(), &QTextDocument::contentsChanged, this, &HtmlView::contentChanged);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &HtmlView::followHeight);
}

HtmlView::~HtmlView()
{
    // The base class takes the document down after this part of the view has gone.
    document()->disconnect(this);
    document()->documentLayout()->disconnect(this);
}

void HtmlView::setFitContent(bool fit)
{
    m_fitContent = fit;
    setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, fit ? QSizePolicy::Minimum : QSizePolicy::Expanding);
    m_followedHeight = -1;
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
    contentChanged();
}

void HtmlView::contentChanged()
{
    m_heights.clear();
    m_measuring.reset();
    followHeight();
}

void HtmlView::followHeight()
{
    if (!m_fitContent)
        return;
    const int height = heightForWidth(width());
    if (height == m_followedHeight)
        return;
    m_followedHeight = height;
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
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    const int height = measure(width);
    if (m_heights.size() >= keptHeights)
        m_heights.clear();
    m_heights.insert(width, height);
    return height;
}

int HtmlView::measure(int width) const
{
    const QMargins margins = contentsMargins();
    const qreal textWidth = qMax(0, width - margins.left() - margins.right());
    QTextDocument *shown = document();
    qreal height = 0;
    if (shown->textWidth() == textWidth) {
        height = shown->size().height();
    } else {
        // The copy asks this view for its resources, so it reads no local files either.
        if (!m_measuring)
            m_measuring.reset(shown->clone(const_cast<HtmlView *>(this)));
        m_measuring->setTextWidth(textWidth);
        height = m_measuring->size().height();
    }
    return qCeil(height) + margins.top() + margins.bottom();
}

void HtmlView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    // The document takes the view's font as its own: every height changes with it.
    if (event->type() == QEvent::FontChange)
        contentChanged();
}
