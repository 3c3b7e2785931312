#pragma once

#include <QObject>
#include <QPointer>

// Lets a controller open or close the drawer of a page it must not hold: the page binds itself
// and reacts to the requests; a destroyed page unbinds itself.
class ScaffoldKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void bind(QObject *page) { m_page = page; }
    // True while a page is bound and alive.
    bool hasPage() const { return !m_page.isNull(); }

    // Each gives false and asks nothing when no page is bound.
    bool openEndDrawer()
    {
        if (!hasPage())
            return false;
        emit endDrawerOpenRequested();
        return true;
    }
    bool closeEndDrawer()
    {
        if (!hasPage())
            return false;
        emit endDrawerCloseRequested();
        return true;
    }

signals:
    void endDrawerOpenRequested();
    void endDrawerCloseRequested();

private:
    QPointer<QObject> m_page;
};
