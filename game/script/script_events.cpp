/*
 * Turns a game event into a call of a script function whose name is built from a format and the
 * names passed in. Both raise functions refuse null required names, then share one formatter that
 * builds the name on the stack and hands it with the arguments to CScriptSystem::Call. The view
 * name comes from a registered callback, which must be set before CurrentViewName can return
 * anything but null.
 */
#include "game/script/script_events.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/report_error.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"

namespace {

ViewNameSource g_viewNameSource = nullptr;
constexpr size_t kLongestEventName = 256;

// Formats into at most capacity characters (the terminator included) and calls; a name
// that does not fit is reported with the format and the detail.
__attribute__((format(printf, 6, 7)))
bool raiseFormatted(const char* operation, const char* detail, const ScriptArg* args, int count, size_t capacity,
                    const char* format, ...) {
    if (capacity > kLongestEventName) capacity = kLongestEventName;
    char name[kLongestEventName];
    va_list list;
    va_start(list, format);
    const int written = std::vsnprintf(name, capacity, format, list);
    va_end(list);
    // vsnprintf returns the full length without the terminator, so with a capacity of 64 a name of
    // 63 characters passes and one of 64 is refused.
    if (written < 0 || static_cast<size_t>(written) >= capacity) {
        ReportError(operation, format, detail);
        return false;
    }
    return CScriptSystem::Call(name, args, count);
}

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
    return raiseFormatted("RaiseViewEvent", viewName, args, count, capacity, format, viewName);
}

bool RaiseTwoNameEvent(const char* format, const char* first, const char* second, const char* ending,
                       const ScriptArg* args, int count, size_t capacity) {
    if (!format || !first || !second) return false;
    return raiseFormatted("RaiseTwoNameEvent", first, args, count, capacity, format, first, second,
                          ending ? ending : "");
}
