/*
 * Builds the pieces the quiz result pages share: themed labels, the time-taken line, plain option
 * titles and a body that swaps a spinner for a scrolling column. A page asks showResult whether to
 * draw and, on true, fills column() from empty. Colours and fonts are read from the running theme
 * at the time of the call, so a widget already built keeps what it was given.
 */
#include "features/quiz/views/quiz_result_widgets.h"

#include "core/json/reader.h"

#include "core/i18n/translations.h"
#include "features/quiz/controllers/question_controller.h"
#include "ui/kit/connection_checker_widget.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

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
    // A copy, so that the overrides below stay with this label and the theme keeps its own values.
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
    // Without an ampersand there is no entity to read, and a title with a real tag goes back
    // untouched, entities included. "5 &gt; 3" passes on and becomes "5 > 3"; "<b>5 &gt; 3</b>"
    // does not.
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

ResultBody::ResultBody(const QMargins &columnMargins, QWidget *parent)
    : QWidget(parent)
{
    // showResult selects these pages by index, so the spinner must be added first (0) and the
    // scroll area second (1).
    m_stack = new QStackedLayout(this);
    auto *spinnerPage = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new ProgressSpinner(36), 0, Qt::AlignCenter);
    m_stack->addWidget(spinnerPage);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long texts wrap there instead of needing the
    // horizontal bar that is switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(columnMargins);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);
}

bool ResultBody::showResult(bool processing)
{
    if (processing) {
        // The old rows stay in the hidden column until the next call that is not processing.
        m_stack->setCurrentIndex(0);
        return false;
    }
    m_stack->setCurrentIndex(1);
    // takeAt hands over the item but not its widget, so both are deleted; for a spacer widget() is
    // null and only the item goes.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    return true;
}

} // namespace quiz_result_widgets
