#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// A scrolling page under a top bar that collapses as the body scrolls: the header starts
// maxExtent high and shrinks with the scroll position down to minExtent, where it stays pinned.
// The bar row (back button, title, actions) sits at the header's top, minExtent high; the
// background fills the header behind it.
class CollapsingHeaderView : public QWidget {
    Q_OBJECT
public:
    CollapsingHeaderView(int maxExtent, int minExtent, QWidget *parent = nullptr);

    void setBar(QWidget *bar);
    void setBackground(QWidget *background);
    void setBody(QWidget *body);

    QWidget *bar() const { return m_bar; }
    QWidget *background() const { return m_background; }
    QWidget *body() const { return m_body; }
    QScrollArea *scrollArea() const { return m_scroll; }

    int maxExtent() const { return m_maxExtent; }
    int minExtent() const { return m_minExtent; }
    int currentExtent() const { return m_currentExtent; }
    bool isCollapsed() const { return m_currentExtent <= m_minExtent; }

    // The nearest enclosing view of widget, or null.
    static CollapsingHeaderView *of(const QWidget *widget);

signals:
    void extentChanged(int extent);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();

    const int m_maxExtent;
    const int m_minExtent;
    int m_currentExtent;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    QWidget *m_header;
    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_background;
    QPointer<QWidget> m_body;
};
