#pragma once

#include "atlas_run.h"

#include <QList>
#include <QString>

namespace atlas {

// A part of the atlas: the ways through one side of the program, run by one process.
struct Part {
    QString name;
    void (*run)(Atlas &atlas);
};
const QList<Part> &parts();

} // namespace atlas
