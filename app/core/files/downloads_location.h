#pragma once

#include <QString>

// Where course files are kept: a "Downloads" folder that the application owns, under its data
// location, never the user's own Documents, so that deleting everything in it can only remove
// what the application downloaded.
namespace downloads_location {

// The folder's path, created with any missing parents; empty when it cannot be made.
QString downloadsFolder();

} // namespace downloads_location
