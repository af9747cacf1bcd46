/* libkromats: kromats' colour styles for the programs that paint with them.
 *
 * Reads a style file (its elements in file order: tag, colour attribute, monochrome
 * attribute, description) and the catalog COLORS of a directory with the same reading
 * code kromats itself uses, and names and splits attribute bytes. C11 and C++.
 *
 * Every name starts with kromats_ (KROMATS_ for macros and constants). Styles and catalogs
 * are opaque handles owned by the caller; what an accessor returns belongs to the handle
 * and lives as long as it. Functions that can fail return a kromats_status;
 * kromats_status_text() words it. The library holds no state between calls. See kromats(3).
 */
#ifndef KROMATS_H
#define KROMATS_H

#include <stddef.h>

#define KROMATS_VERSION_MAJOR 1
#define KROMATS_VERSION_MINOR 0
#define KROMATS_VERSION_PATCH 0
#define KROMATS_VERSION "1.0.0"

#ifdef __cplusplus
extern "C" {
#endif

/* The outcome of a call. The file codes are those kromats' drivers report; 46 and 47 are
 * also the exit codes with which kromats ends on such a catalog. */
typedef enum kromats_status {
    KROMATS_OK = 0,
    KROMATS_NOT_FOUND = 2,           /* no such file or directory */
    KROMATS_TOO_MANY_OPEN_FILES = 4, /* the process or the system is out of descriptors */
    KROMATS_ACCESS_DENIED = 5,       /* permissions */
    KROMATS_IN_USE = 32,             /* another process holds the file exclusively */
    KROMATS_IO_ERROR = 41,           /* any other failure of the operating system */
    KROMATS_KEY_FILE_INVALID = 46,   /* the catalog's key file is damaged or missing */
    KROMATS_FILE_UNUSABLE = 47,      /* the catalog's data cannot be used */
    KROMATS_TOO_LARGE = 49,          /* larger than a file of its kind can be */
    KROMATS_NOT_REGULAR_FILE = 50,   /* a directory, FIFO, device, socket or broken link */
    KROMATS_INVALID_NAME = 123,      /* a name kromats would not use as a file name */
    KROMATS_INVALID_ARGUMENT = 1000, /* a null pointer, or a value outside its range */
    KROMATS_BUFFER_TOO_SMALL = 1001, /* the caller's buffer cannot hold the result */
    KROMATS_OUT_OF_MEMORY = 1002,
    KROMATS_WORKING_DIRECTORY = 1003 /* the process's current directory could not be kept */
} kromats_status;

/* A short English text for a status, never NULL ("unknown status" for other values). */
const char* kromats_status_text(int status);

/* The version of the library loaded, as KROMATS_VERSION gives that of the header. */
const char* kromats_version(void);

/* ---- styles ----------------------------------------------------------------------- */

typedef struct kromats_style kromats_style;
typedef struct kromats_element kromats_element;

/* Reads the style file at path (a file name with or without directories). The file name
 * is matched as kromats matches it: exactly, else without regard to letter case. */
kromats_status kromats_style_read_file(const char* path, kromats_style** style);

/* Reads the style named name in directory: the file name with ".sty" appended, as
 * kromats names a style's file ("BLUE" reads BLUE.sty or blue.sty). */
kromats_status kromats_style_read(const char* directory, const char* name, kromats_style** style);

void kromats_style_free(kromats_style* style); /* NULL is allowed */

/* The elements in file order: index from 0 to kromats_style_count() - 1; NULL outside. */
size_t kromats_style_count(const kromats_style* style);
const kromats_element* kromats_style_element(const kromats_style* style, size_t index);
/* The first element with this tag in file order; NULL when there is none. */
const kromats_element* kromats_style_find(const kromats_style* style, int tag);

/* Tag, colour and monochrome attribute, 0-255; -1 for NULL. */
int kromats_element_tag(const kromats_element* element);
int kromats_element_colour(const kromats_element* element);
int kromats_element_mono(const kromats_element* element);
/* The description as UTF-8 without trailing blanks (from code page 437, as kromats shows
 * it); "" for NULL. */
const char* kromats_element_description(const kromats_element* element);
/* The same as the bytes the file holds (code page 437, at most 40, trailing blanks
 * removed), NUL-terminated; *length (when length is not NULL) is their number, as the
 * bytes may hold a NUL. "" and 0 for NULL. */
const char* kromats_element_description_cp437(const kromats_element* element, size_t* length);

/* ---- the catalog ------------------------------------------------------------------- */

typedef struct kromats_catalog kromats_catalog;

/* Lists the catalog COLORS of directory in key order. It is opened to read only, beside
 * anyone: a running kromats included. A damaged key file gives KROMATS_KEY_FILE_INVALID
 * and damaged data KROMATS_FILE_UNUSABLE, as kromats ends with 46 and 47 (kromats rebuilds
 * a damaged key file; the library never writes a catalog or a style). A damaged last change
 * that no writer has moved aside yet is left out, as kromats-style leaves it out. */
kromats_status kromats_catalog_read(const char* directory, kromats_catalog** catalog);

void kromats_catalog_free(kromats_catalog* catalog); /* NULL is allowed */

size_t kromats_catalog_count(const kromats_catalog* catalog);
/* A style's name and description as UTF-8 without trailing blanks; NULL outside. */
const char* kromats_catalog_name(const kromats_catalog* catalog, size_t index);
const char* kromats_catalog_description(const kromats_catalog* catalog, size_t index);

/* ---- attributes -------------------------------------------------------------------- */

/* An attribute byte holds the foreground colour in bits 0-3 and the background in bits
 * 4-7; each is one of sixteen colours, 0 Black to 15 Light White. */

/* Room for the longest attribute name, "Light Magenta on Light Magenta", and its NUL. */
#define KROMATS_ATTRIBUTE_NAME_SIZE 31

/* The name of an attribute, "Light Cyan on Blue" for 0x1B, into buffer (size bytes). */
kromats_status kromats_attribute_name(int attribute, char* buffer, size_t size);

/* "Black" .. "Light White" for 0..15; NULL outside. */
const char* kromats_colour_name(int colour);

/* The foreground and the background of an attribute (0-255); -1 outside. */
int kromats_foreground(int attribute);
int kromats_background(int attribute);
/* The attribute of a foreground and a background (0-15 each); -1 outside. */
int kromats_attribute(int foreground, int background);

/* A colour in the classic VGA palette kromats paints with, 0-255 each. */
typedef struct kromats_rgb {
    unsigned char red, green, blue;
} kromats_rgb;

kromats_status kromats_colour_rgb(int colour, kromats_rgb* rgb);

/* The xterm-256 index that kromats paints a colour with on a 256-colour terminal: the
 * nearest to its VGA colour outside the first sixteen, which terminals' themes change.
 * -1 outside 0..15. */
int kromats_colour_xterm256(int colour);

#ifdef __cplusplus
}
#endif

#endif /* KROMATS_H */
