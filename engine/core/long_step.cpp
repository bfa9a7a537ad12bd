/*
 * Runs the registered hook, and ignores calls the hook itself makes to xLongStep.
 */
#include "engine/core/long_step.h"

namespace {

xLongStepFn g_hook = nullptr;
bool g_inside = false;

}  // namespace

void xSetLongStepHook(xLongStepFn fn) { g_hook = fn; }

void xLongStep() {
    if (!g_hook || g_inside) return;
    g_inside = true;
    g_hook();
    g_inside = false;
}
