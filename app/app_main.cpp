// Entry of the application code: the engine calls app_preload on the thread that loads the code
// ahead of the toolkit, app_main once the view exists, and app_shutdown before it unloads the view.

#include "engine/app_api.h"
#include "features/shell/views/app_start.h"

VELMORA_APP_ENTRY void app_main()
{
    app_start::main();
}

VELMORA_APP_ENTRY void app_preload()
{
    app_start::preload();
}

VELMORA_APP_ENTRY void app_shutdown()
{
    app_start::shutdown();
}
