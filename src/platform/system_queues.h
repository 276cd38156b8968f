// The print queues of this machine, as the Output dialog and morvik-cli see them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "output/print_queue_port.h"
#include "prefs/profile_store.h"

namespace morvik {

// The profile's direct ports first, then the CUPS queues, then "Print to File" unless the
// profile's "Option"/"File Queue" is 0. A name taken by an earlier kind hides a later queue
// of that name. `problems` (when given) receives a line for each direct port entry that was
// left out. The profile is read once, here.
std::unique_ptr<PrintQueuePort> MakeSystemQueuePort(const ProfileStore& profile,
                                                    std::vector<std::string>* problems = nullptr);

}  // namespace morvik
