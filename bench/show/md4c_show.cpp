// The peer of `tovanir show` in bench-show, a plain C-style program: prints a conversation as
// md4c renders it, each reply through md_html (GitHub dialect), each user message as it is,
// with the speaker line and blank line that `tovanir show` prints. The conversation comes in
// one file of records: a line "U <bytes>" or "A <bytes>", then that many bytes of text.
#include <md4c-html.h>

#include <cstdio>
#include <cstdlib>

static void write_html(const MD_CHAR *text, MD_SIZE size, void *userdata)
{
    fwrite(text, 1, size, static_cast<FILE *>(userdata));
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: md4c-show FILE\n");
        return 2;
    }
    FILE *in = fopen(argv[1], "rb");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    char kind;
    long size;
    while (fscanf(in, "%c %ld\n", &kind, &size) == 2) {
        char *text = static_cast<char *>(malloc(size_t(size) + 1));
        if (!text || fread(text, 1, size_t(size), in) != size_t(size)) {
            fprintf(stderr, "%s: truncated\n", argv[1]);
            return 1;
        }
        if (kind == 'U') {
            fputs("You\n", stdout);
            fwrite(text, 1, size_t(size), stdout);
            fputc('\n', stdout);
        } else {
            fputs("Tovanir Chat\n", stdout);
            md_html(text, MD_SIZE(size), write_html, stdout, MD_DIALECT_GITHUB, 0);
        }
        fputc('\n', stdout);
        free(text);
    }
    fclose(in);
    return 0;
}
