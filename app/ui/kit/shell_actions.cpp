/*
 * Holds the one shared instance, created with empty entries on first use.
 */
#include "ui/kit/shell_actions.h"

ShellActions &shellActions()
{
    static ShellActions actions;
    return actions;
}
