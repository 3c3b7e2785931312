// Entry of the application code: the engine calls app_main once the view exists.

#include "engine/app_api.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

VELMORA_APP_ENTRY void app_main()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("firstPage"));
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("Marvessa"), page);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(28);
    title->setFont(font);
    layout->addWidget(title);
    engine::runApp(page);
}
