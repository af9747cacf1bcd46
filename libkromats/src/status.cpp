/*
 * Gives the fixed English text for a status number, and the library's version string.
 */
#include "kromats.h"

extern "C" {

// Takes a plain int, so a number that is no status is accepted too and gets "unknown status". The
// result is never null and points to a string literal: it stays valid for the whole run and must
// not be freed.
const char* kromats_status_text(int status) {
    switch (status) {
    case KROMATS_OK: return "success";
    case KROMATS_NOT_FOUND: return "no such file or directory";
    case KROMATS_TOO_MANY_OPEN_FILES: return "too many open files";
    case KROMATS_ACCESS_DENIED: return "access denied";
    case KROMATS_IN_USE: return "the file is in use by another process";
    case KROMATS_IO_ERROR: return "input/output error";
    case KROMATS_KEY_FILE_INVALID: return "the catalog's key file is invalid";
    case KROMATS_FILE_UNUSABLE: return "the file cannot be used";
    case KROMATS_TOO_LARGE: return "the file is too large";
    case KROMATS_NOT_REGULAR_FILE: return "not a regular file";
    case KROMATS_INVALID_NAME: return "not a name kromats uses for a file";
    case KROMATS_INVALID_ARGUMENT: return "invalid argument";
    case KROMATS_BUFFER_TOO_SMALL: return "the buffer is too small";
    case KROMATS_OUT_OF_MEMORY: return "out of memory";
    case KROMATS_WORKING_DIRECTORY: return "the current directory could not be kept";
    default: return "unknown status";
    }
}

const char* kromats_version(void) { return KROMATS_VERSION; }

}  // extern "C"
