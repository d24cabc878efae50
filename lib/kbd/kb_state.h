// The keyboard layer's state, shared by its files.
#pragma once

#include <cstdint>

#include "kb.h"

namespace kb {

inline constexpr int16_t kIdleSlots = KbIdleSlots;

extern KbFetchFn fetch;
extern KbReadyFn ready;
extern KbFilterFn filter1;
extern KbFilterFn filter2;
extern int16_t esc_option;
extern KbIdleFn idle1[kIdleSlots];
extern KbIdleFn idle2[kIdleSlots];

}  // namespace kb
