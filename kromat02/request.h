#pragma once
// The record form's request, decided once from the key code at entry, and its texts.
#include <string_view>

namespace kromat02 {

enum class Request { none, add, change, remove };

Request request_for(int key_code);
std::string_view request_text(Request request);   // the request line; "" for none
std::string_view error_heading(Request request);  // line 1 of the update error message

}  // namespace kromat02
