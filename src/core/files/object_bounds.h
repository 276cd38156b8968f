// The bounds of every object of a freshly read drawing, shared among threads when it is large.
#pragma once

#include "model/cut_object_list.h"
#include "model/load_control.h"

namespace morvik {

// Recomputes the bounds of every object in `objects`. Each object's bounds depend on it alone,
// so a large drawing shares them among threads and the result is the same whoever computes
// them. With a `control` the calling thread pumps its events between its shares of the work,
// so a window keeps going meanwhile; the other threads touch nothing but the objects. An
// exception (out of memory) is passed on once every thread has stopped. `mostThreads` 0 takes
// as many as pay.
void RecalcAllBounds(CutObjectList& objects, LoadControl* control = nullptr,
                     unsigned mostThreads = 0);

}  // namespace morvik
