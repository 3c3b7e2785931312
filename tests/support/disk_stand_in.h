#pragma once

// A nearly full disk without filling one: while it lives, the application measures the free
// space of every path as that of a disk of `capacity` bytes holding only the files under `folder`,
// so that the space goes down as downloads and unpacking write there.

#include "core/files/free_space.h"

#include <QDirIterator>
#include <QString>

namespace support {

class DiskStandIn {
public:
    DiskStandIn(const QString &folder, qint64 capacity)
    {
        free_space::setMeasure([folder, capacity](const QString &) -> std::optional<qint64> {
            return capacity - bytesUnder(folder);
        });
    }
    ~DiskStandIn() { free_space::setMeasure({}); }
    DiskStandIn(const DiskStandIn &) = delete;
    DiskStandIn &operator=(const DiskStandIn &) = delete;

    static qint64 bytesUnder(const QString &folder)
    {
        qint64 total = 0;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            total += it.nextFileInfo().size();
        return total;
    }
};

} // namespace support
