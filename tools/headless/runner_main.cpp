// quenzar-headless [--dir DIR] [--script FILE] [--fail WHAT]
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include "platform/headless/headless.h"
#include "runner.h"

static int usage()
{
    fprintf(stderr, "usage: quenzar-headless [--dir DIR] [--script FILE] [--fail window|display|atlas|sound]\n");
    return 2;
}

int main(int argc, char** argv)
{
    const char* dir = nullptr;
    const char* scriptPath = nullptr;
    const char* fail = "";
    for (int i = 1; i < argc; i++) {
        if (i + 1 < argc && strcmp(argv[i], "--dir") == 0)
            dir = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "--script") == 0)
            scriptPath = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "--fail") == 0)
            fail = argv[++i];
        else
            return usage();
    }
    FILE* script = stdin;
    if (scriptPath) {
        script = fopen(scriptPath, "r");
        if (!script) {
            fprintf(stderr, "quenzar-headless: cannot open %s\n", scriptPath);
            return 2;
        }
    }
    if (dir && chdir(dir) != 0) {
        fprintf(stderr, "quenzar-headless: cannot change to %s\n", dir);
        return 2;
    }
    if (*fail && !headlessSetFail(fail))
        return usage();
    if (!runnerStart(fail))
        return runnerStatus();
    int status = runnerRunScript(script);
    if (script != stdin)
        fclose(script);
    return status;
}
