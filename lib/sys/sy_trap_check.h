// The trap rule checked, in a build with ORX_TRAP_CHECK: between a trap's save point and an
// error that resumes it, no frame may hold an object with a non-trivial destructor, because
// the resumption is a non-local jump that runs none. A jump that would skip one ends the
// run with the frame's address instead.
//
// The frames are read from the unwind tables the compiler writes for exceptions: a call
// made while such an object lives has a landing pad that destroys it, and one made while
// none does has no cleanup to run. So the check sees exactly the objects a jump from that
// call would leave undestroyed, whichever function holds them, the machine's included.
#pragma once

// The caller of SyTrap has armed a trap; SyTrap calls this before it returns.
void SyTrapCheckArm();
// The innermost trap is gone.
void SyTrapCheckDisarm();
// No trap is armed any more (the layer's state was reset).
void SyTrapCheckReset();
// An error is about to resume the innermost trap: aborts when a frame between holds an
// object to destroy.
void SyTrapCheckJump();
