// One window of the client's size; prints when it is shown and when its first frame has been
// drawn, the same moments the client's trace reports. With --share-opengl-contexts it asks for the
// application-wide OpenGL context a web engine needs, to show what that alone costs at start.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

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
    if (argc > 1 && std::strcmp(argv[1], "--share-opengl-contexts") == 0)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setGeometry(10, 10, 1280, 720);
    window.show();
    std::fprintf(stderr, "minimal: window shown\n");
    return app.exec();
}
