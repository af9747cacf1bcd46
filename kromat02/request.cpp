/*
 * Turns the key code into a request and looks up the wording that goes with a request, keeping no
 * state between calls.
 */
#include "request.h"

#include "runtime/keys.h"

namespace kromat02 {

Request request_for(int key_code) {
    switch (key_code) {
    case rt::key::insert: return Request::add;
    case rt::key::accept:
    case rt::key::double_click: return Request::change;
    case rt::key::del: return Request::remove;
    // With none, ADD_STYLE closes a completed form without updating the catalog.
    default: return Request::none;
    }
}

std::string_view request_text(Request request) {
    switch (request) {
    case Request::add: return "Record will be added";
    case Request::change: return "Record will be changed";
    case Request::remove: return "Select OK to delete";
    // Listing none instead of a default label lets compilers warn when a new request has no text.
    case Request::none: break;
    }
    return "";
}

std::string_view error_heading(Request request) {
    switch (request) {
    case Request::add: return "Error attempting to ADD Record";
    case Request::change: return "Error attempting to CHANGE Record";
    case Request::remove: return "Error attempting to DELETE Record";
    case Request::none: break;
    }
    return "";
}

}  // namespace kromat02
