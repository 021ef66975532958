// SPDX-License-Identifier: MIT
// The library's one say in what the optimiser inlines. Each use names what it
// is worth, measured in instructions of the single-thread dialogue.
#pragma once

#if defined(__GNUC__)
/// Always inlined into its callers, even where the optimiser would not.
#define TFO_INLINE [[gnu::always_inline]] inline
/// Never inlined.
#define TFO_NOINLINE [[gnu::noinline]]
#else
#define TFO_INLINE inline
#define TFO_NOINLINE
#endif
