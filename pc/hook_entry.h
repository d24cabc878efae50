// The entry code of an interrupt hook stub, run natively.
#pragma once

#include "bus.h"

namespace pc {

class Machine;

// Entered at the entry code of a stub whose header words (bus::stub) lie at S:0. Saves the
// registers as a register block on the stack, switching to the private stack when the
// interrupt arrived on another one, calls the handler with the block's offset, takes the
// registers back from the block, and then either returns from the interrupt (handler
// answered 0) or goes on to the previous vector with the interrupt frame intact.
bus::Next HookEntry(Machine& machine, bus::Cpu& cpu);

}  // namespace pc
