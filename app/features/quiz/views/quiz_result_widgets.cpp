#include "features/quiz/views/quiz_result_widgets.h"

#include "core/i18n/translations.h"
#include "features/quiz/controllers/question_controller.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace quiz_result_widgets {

QLabel *roleLabel(const QString &text, TextRole Theme::*role, int weight, int pixelSize)
{
    const Theme &theme = Themes::current();
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    TextRole style = theme.*role;
    if (weight)
        style.weight = weight;
    if (pixelSize)
        style.pixelSize = pixelSize;
    label->setFont(style.font());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, theme.colorOf(style));
    label->setPalette(p);
    return label;
}

QString timeTakenText(double minutes)
{
    return i18n::translated(u"Time taken"_s) + u": "_s + QuestionController::getTimeStringFromDouble(minutes) + u' ' +
           i18n::translated(u"minute(s)"_s);
}

void scaffoldBackground(QWidget *page)
{
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, Themes::current().pageBackground);
    page->setPalette(p);
}

} // namespace quiz_result_widgets
