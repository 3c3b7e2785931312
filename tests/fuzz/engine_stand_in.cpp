#include "engine/app_api.h"

// The decoders run without the engine: the build settings come from the fuzz build folder.
namespace engine {
QString dataDirectory()
{
    return QStringLiteral(FUZZ_DATA_DIR);
}
} // namespace engine
