// Tests run with the wiring the application's entry makes, from the moment their
// QCoreApplication exists.

#include "features/shell/views/app_wiring.h"

#include <QCoreApplication>

namespace {

void connectFeatures()
{
    app_wiring::connectFeatures();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(connectFeatures)
