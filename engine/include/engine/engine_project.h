#pragma once

#include <string>
#include <vector>

namespace engine {

// What the engine is started with. The paths are relative to the program's folder and use
// backslashes, as the host builds them; the engine resolves them on its platform.
struct EngineProject {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring codePath;
    std::string entryPoint; // empty: the application's default entry
    std::vector<std::string> entryArguments;
};

} // namespace engine
