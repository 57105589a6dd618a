#pragma once
// The one road from a game event to the story scripts: an event name such as
// "%s_objectFind" is formatted with the name of the view that raised it into a bounded
// buffer and called. A name that does not fit is reported and not called, because a cut
// name would call another script function.
#include <cstddef>

#include "game/script/script_arg.h"

// The view the player looks at: the open close-up's name, else the current location's;
// null without a scene or a view. The scene layer builds above this one and sets the
// source when it exists; without one no view is current.
using ViewNameSource = const char* (*)();
void SetCurrentViewNameSource(ViewNameSource source);
const char* CurrentViewName();

// Formats the event's name with viewName into capacity characters (the terminator
// included) and calls it. False, with nothing called, for a null format or view name, a
// name that does not fit (reported with the format and the view), or a failed call.
bool RaiseViewEvent(const char* format, const char* viewName, const ScriptArg* args, int count,
                    size_t capacity = 64);

// The same for a name formatted from two names and an ending, as "%s_%sSoundEvent%s" with
// the scene's name, a game's name and the sound's ending (a null ending counts as empty).
// False, with nothing called, for a null format or name, a name that does not fit
// (reported with the format and the first name), or a failed call.
bool RaiseTwoNameEvent(const char* format, const char* first, const char* second, const char* ending,
                       const ScriptArg* args, int count, size_t capacity = 64);
