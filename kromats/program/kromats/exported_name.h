#pragma once
// Marks a procedure whose name the program exports. The name is part of the program's
// interface, so it stays a global code symbol of the binary in every build: also when
// link-time optimisation finds that nothing outside the program calls it (it would
// otherwise inline the procedure into its one caller, or make its symbol local), and when
// the build hides symbols by default.
#if defined(__clang__)
#define KROMATS_EXPORTED [[gnu::used, gnu::visibility("default")]]
#else
#define KROMATS_EXPORTED [[gnu::used, gnu::externally_visible, gnu::visibility("default")]]
#endif
