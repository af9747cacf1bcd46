/* show_style DIR NAME: the elements of the style NAME in the directory DIR, one line each,
 * "TAG COLOUR MONO DESCRIPTION" (the numbers in decimal, the description as UTF-8), in
 * the order of its file, as kromats reads them. Built with libkromats:
 *   cc show_style.c $(pkg-config --cflags --libs kromats) -o show_style
 */
#include <kromats.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: show_style DIR NAME\n", stderr);
        return 2;
    }
    kromats_style* style = NULL;
    const kromats_status status = kromats_style_read(argv[1], argv[2], &style);
    if (status != KROMATS_OK) {
        fprintf(stderr, "show_style: %s in %s: %s\n", argv[2], argv[1], kromats_status_text(status));
        return 1;
    }
    for (size_t i = 0; i < kromats_style_count(style); ++i) {
        const kromats_element* element = kromats_style_element(style, i);
        printf("%d %d %d %s\n", kromats_element_tag(element), kromats_element_colour(element),
               kromats_element_mono(element), kromats_element_description(element));
    }
    kromats_style_free(style);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fputs("show_style: the elements could not be written\n", stderr);
        return 1;
    }
    return 0;
}
