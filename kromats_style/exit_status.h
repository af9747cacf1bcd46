#pragma once
// The tool's exit statuses.
namespace kromats_style {

inline constexpr int status_done = 0;
inline constexpr int status_refused = 1;  // refused, or problems found
inline constexpr int status_usage = 2;    // a command line the tool cannot take

}  // namespace kromats_style
