#pragma once
// The commands of kromats-style; each gives the tool's exit status.
#include "arguments.h"

namespace kromats_style {

int run_list(const Arguments& arguments);
int run_show(const Arguments& arguments);
int run_check(const Arguments& arguments);
int run_export(const Arguments& arguments);
int run_import(const Arguments& arguments);
int run_copy(const Arguments& arguments);
int run_set(const Arguments& arguments);
int run_diff(const Arguments& arguments);

}  // namespace kromats_style
