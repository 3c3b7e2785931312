#include "features/quiz/views/quiz_result_widgets.h"

#include "core/json/reader.h"

#include "core/i18n/translations.h"
#include "features/quiz/controllers/question_controller.h"

#include <QLabel>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextOption>

using namespace Qt::StringLiterals;

namespace quiz_result_widgets {

QLabel *roleLabel(const QString &text, TextRole Theme::*role, int weight, int pixelSize)
{
    const Theme &theme = Themes::current();
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Texts keep to the start of the UI's direction whatever their own script.
    label->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (i18n::mirrored() ? Qt::AlignRight : Qt::AlignLeft));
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

double durationOf(const QuizResultModel &result)
{
    if (!result.data || !result.data->duration)
        return 0;
    return json::parseReal(*result.data->duration).value_or(0);
}

QString timeTakenText(double minutes)
{
    return i18n::translated(u"Time taken"_s) + u": "_s + QuestionController::getTimeStringFromDouble(minutes) + u' ' +
           i18n::translated(u"minute(s)"_s);
}

QString optionText(const QString &title)
{
    if (!title.contains(u'&') || title.contains(u'<'))
        return title;
    return QTextDocumentFragment::fromHtml(title).toPlainText();
}

void alignToReading(QTextEdit *view)
{
    QTextOption option = view->document()->defaultTextOption();
    option.setAlignment(Qt::AlignAbsolute | (i18n::mirrored() ? Qt::AlignRight : Qt::AlignLeft));
    view->document()->setDefaultTextOption(option);
}

void scaffoldBackground(QWidget *page)
{
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, Themes::current().pageBackground);
    page->setPalette(p);
}

} // namespace quiz_result_widgets
