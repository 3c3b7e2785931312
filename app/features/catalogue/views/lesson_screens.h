#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class StyledLabel;

// The lesson screens that the curriculum opens. The video player and the PDF viewer belong to
// the learning screens, which install their makers here at start-up (the catalogue cannot name
// them); without a maker these functions give a plain page with the lesson's title and a way
// back, carrying what the real screen is built with.
namespace lesson_screens {

struct VideoLesson {
    QString videoUrl;
    QString title;
    QString watermarkText;
    QString locale;
};

struct PdfLesson {
    QString url;
    QString title;
};

using PdfScreen = std::function<QWidget *(const PdfLesson &)>;

// Object name "yqPlayer".
QWidget *yqPlayer(const VideoLesson &lesson);
// The learning screens hand in their player from above; until then yqPlayer gives the stand-in.
void setVideoPlayerFactory(std::function<QWidget *(const VideoLesson &)> factory);
// Object name "pdfViewPage".
QWidget *pdfViewPage(const PdfLesson &lesson);
// The PDF viewer hands itself in the same way; an empty maker brings the stand-in back.
void setPdfScreen(PdfScreen make);

} // namespace lesson_screens

// A page with a back arrow and a title; the lesson screens' stand-in.
class LessonStandInPage : public QWidget {
    Q_OBJECT
public:
    explicit LessonStandInPage(const QString &title, QWidget *parent = nullptr);

    QString title() const;

private:
    StyledLabel *m_title;
};
