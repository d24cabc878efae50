// The entry code of an interrupt hook stub, run natively.
#pragma once

#include "bus.h"

namespace pc {

class Machine;

// Entered at S:18 of a stub whose header words lie at S:0 to S:16 (data segment, saved SP
// and SS of a foreign stack, the private stack's SP and SS, the previous vector, the
// handler). Saves the registers as a register block on the stack, switching to the private
// stack when the interrupt arrived on another one, calls the handler with the block's offset,
// takes the registers back from the block, and then either returns from the interrupt
// (handler answered 0) or goes on to the previous vector with the interrupt frame intact.
bus::Next HookEntry(Machine& machine, bus::Cpu& cpu);

}  // namespace pc
