/*
 * Provides the shared do-nothing host, created once on first use.
 */
#include "editor/core/EditorHost.h"

EditorHost& EditorHost::None() {
    static EditorHost none;
    return none;
}
