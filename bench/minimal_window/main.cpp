// One window of the client's size; prints when it is shown and when its first frame has been
// drawn, the same moments the client's trace reports.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (m_drawn)
            return;
        m_drawn = true;
        // The backing store is flushed once painting returns.
        QTimer::singleShot(0, this, [] { std::fprintf(stderr, "minimal: first frame\n"); });
    }

private:
    bool m_drawn = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setGeometry(10, 10, 1280, 720);
    window.show();
    std::fprintf(stderr, "minimal: window shown\n");
    return app.exec();
}
