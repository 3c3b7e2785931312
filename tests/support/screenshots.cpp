/*
 * Waits with the event loop running, then grabs the widget into a PNG; without the variable it
 * returns before any waiting.
 */
#include "support/screenshots.h"

#include <QDir>
#include <QTest>
#include <QWidget>

void support::screenshot(QWidget &widget, const char *folderVariable, const QString &name, int settleMs)
{
    const QString folder = qEnvironmentVariable(folderVariable);
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(settleMs);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
