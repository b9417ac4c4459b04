/* A CPU-bound stand-in for the tool: "<folder>/<prefix>*<ext> <output
 * folder> <switches>" goes through the matching files in name order, one
 * after another; "<input> <output> <switches>" converts one. Each picture
 * costs STANDIN_BURN_MS (default 20) of CPU, and its output is its bytes.
 * Plain C, so that the same source builds the native stand-in (as C++) and
 * the Windows ones that the benchmark runs through Wine (mingw-w64's C
 * compilers, 32-bit and 64-bit); there the paths come with backslashes. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

/* The CPU time this process has used, so that a picture costs the same
 * work however many runs share the cores: a burn by the wall clock would
 * end on time even while the run waits for a core, and hide what sharing
 * costs. */
static double cpuMs(void)
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    const unsigned long long k = ((unsigned long long)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
    const unsigned long long u = ((unsigned long long)user.dwHighDateTime << 32) | user.dwLowDateTime;
    return (double)(k + u) / 10000.0;
#else
    struct timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6;
#endif
}

static void burn(int ms)
{
    /* Under Wine asking for the process's times is a round trip to the
     * Wine server, whose time is not the process's: it is asked about once
     * a millisecond. */
#ifdef _WIN32
    const int work = 500000;
#else
    const int work = 10000;
#endif
    const double end = cpuMs() + ms;
    volatile unsigned long long x = 1;
    while (cpuMs() < end)
        for (int i = 0; i < work; ++i)
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
}

static int convert(const char* input, const char* output, int ms)
{
    FILE* in = fopen(input, "rb");
    if (!in)
        return 0;
    burn(ms);
    FILE* out = fopen(output, "wb");
    int good = out != NULL;
    char buffer[4096];
    size_t got;
    while (good && (got = fread(buffer, 1, sizeof buffer, in)) > 0)
        good = fwrite(buffer, 1, got, out) == got;
    fclose(in);
    if (out && fclose(out) != 0)
        good = 0;
    printf("%s -> %s\n", input, output);
    return good;
}

static int byName(const void* a, const void* b) { return strcmp(*(char* const*)a, *(char* const*)b); }

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const char* burnText = getenv("STANDIN_BURN_MS");
    const int ms = burnText ? atoi(burnText) : 20;
    const char* type = ".pcx";
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "-bmp") == 0)
            type = ".bmp";
        else if (strcmp(argv[i], "-tga") == 0)
            type = ".tga";
    }
    const char* input = argv[1];
    const char* star = strchr(input, '*');
    if (!star)
        return convert(input, argv[2], ms) ? 0 : 1;
    const char* slash = star;
    while (slash > input && slash[-1] != '/' && slash[-1] != '\\')
        --slash;
    if (slash == input)
        return 2;
    char folder[4096], prefix[1024], path[8192], target[8192];
    const size_t folderLength = (size_t)(slash - 1 - input);
    const size_t prefixLength = (size_t)(star - slash);
    const char* extension = star + 1;
    const size_t extensionLength = strlen(extension);
    if (folderLength >= sizeof folder || prefixLength >= sizeof prefix)
        return 2;
    memcpy(folder, input, folderLength);
    folder[folderLength] = '\0';
    memcpy(prefix, slash, prefixLength);
    prefix[prefixLength] = '\0';

    char** names = NULL;
    size_t count = 0, room = 0;
    DIR* dir = opendir(folder);
    if (dir) {
        const struct dirent* entry;
        while ((entry = readdir(dir)) != NULL) {
            const size_t length = strlen(entry->d_name);
            if (length < prefixLength + extensionLength || strncmp(entry->d_name, prefix, prefixLength) != 0 ||
                strcmp(entry->d_name + length - extensionLength, extension) != 0)
                continue;
            if (count == room) {
                room = room ? room * 2 : 256;
                names = (char**)realloc(names, room * sizeof *names);
                if (!names)
                    return 2;
            }
            names[count] = (char*)malloc(length + 1);
            if (!names[count])
                return 2;
            memcpy(names[count++], entry->d_name, length + 1);
        }
        closedir(dir);
    }
    if (count)
        qsort(names, count, sizeof *names, byName);
    const char* outputFolder = argv[2];
    const size_t outLength = strlen(outputFolder);
    const char* separator =
        outLength && (outputFolder[outLength - 1] == '/' || outputFolder[outLength - 1] == '\\') ? "" : "/";
    int failed = 0;
    for (size_t k = 0; k < count; ++k) {
        char* dot = strrchr(names[k], '.');
        snprintf(path, sizeof path, "%s/%s", folder, names[k]);
        if (dot)
            *dot = '\0';
        snprintf(target, sizeof target, "%s%s%s%s", outputFolder, separator, names[k], type);
        if (!convert(path, target, ms))
            failed = 1;
        free(names[k]);
    }
    free(names);
    return failed;
}
