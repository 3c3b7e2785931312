// Entry of the application code: the engine calls app_main once the view exists, and
// app_shutdown before it unloads the view.

#include "engine/app_api.h"
#include "features/shell/views/app_start.h"

VELMORA_APP_ENTRY void app_main()
{
    app_start::main();
}

VELMORA_APP_ENTRY void app_shutdown()
{
    app_start::shutdown();
}
