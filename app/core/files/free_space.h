#pragma once

#include <QString>

#include <functional>
#include <optional>

// How much the user may still write on a disk. Downloads and unpacking stop short of filling it.
namespace free_space {

// Bytes available to the user on the disk that holds path (a file or folder; a path that does
// not exist yet is measured at its nearest existing folder); nothing when it cannot be told.
std::optional<qint64> available(const QString &path);

// Replaces the measurement for the whole process, so that tests can stand in a nearly full disk;
// an empty function puts the real one back. Set it while no download or unpacking runs.
using Measure = std::function<std::optional<qint64>(const QString &path)>;
void setMeasure(Measure measure);

} // namespace free_space
