#include "game/script/script_events.h"

#include <cstdio>

#include "engine/core/report_error.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"

namespace {

ViewNameSource g_viewNameSource = nullptr;
constexpr size_t kLongestEventName = 256;

}  // namespace

void SetCurrentViewNameSource(ViewNameSource source) {
    g_viewNameSource = source;
}

const char* CurrentViewName() {
    if (!GameGlobals::currentScene || !g_viewNameSource) return nullptr;
    return g_viewNameSource();
}

bool RaiseViewEvent(const char* format, const char* viewName, const ScriptArg* args, int count, size_t capacity) {
    if (!format || !viewName) return false;
    if (capacity > kLongestEventName) capacity = kLongestEventName;
    char name[kLongestEventName];
    const int written = std::snprintf(name, capacity, format, viewName);
    if (written < 0 || static_cast<size_t>(written) >= capacity) {
        ReportError("RaiseViewEvent", format, viewName);
        return false;
    }
    return CScriptSystem::Call(name, args, count);
}
