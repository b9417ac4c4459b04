// A CPU-bound stand-in for the tool: "<folder>/<prefix>*<ext> <output
// folder> <switches>" goes through the matching files in name order, one
// after another; "<input> <output> <switches>" converts one. Each picture
// costs STANDIN_BURN_MS (default 20) of CPU, and its output is its bytes.
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void burn(int ms)
{
    // The deadline sits on the steady clock, so a system time change cannot move it; zero or
    // negative ms ends the loop at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Volatile forces every multiplication to be carried out, or the compiler could drop the loop
    // as having no effect.
    volatile unsigned long long x = 1;
    while (std::chrono::steady_clock::now() < end)
        for (int i = 0; i < 10000; ++i)
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
}

bool convert(const std::string& input, const std::string& output, int ms)
{
    std::ifstream in(input, std::ios::binary);
    if (!in)
        return false;
    // The input is already open here, so an unreadable one costs no burn and creates no output.
    burn(ms);
    std::ofstream out(output, std::ios::binary);
    out << in.rdbuf();
    std::printf("%s -> %s\n", input.c_str(), output.c_str());
    return bool(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const char* burnText = std::getenv("STANDIN_BURN_MS");
    const int ms = burnText ? std::atoi(burnText) : 20;
    std::string type = ".pcx";
    // Switches start after the two paths; unknown ones are ignored and the last known one wins.
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "-bmp")
            type = ".bmp";
        else if (std::string(argv[i]) == "-tga")
            type = ".tga";
    }
    const std::string input = argv[1];
    const auto star = input.find('*');
    if (star == std::string::npos)
        return convert(input, argv[2], ms) ? 0 : 1;
    // For "in/tex*.bmp" the star is at 6 and the slash at 2, giving folder "in", prefix "tex" and
    // extension ".bmp".
    const auto slash = input.rfind('/', star);
    const std::string folder = input.substr(0, slash);
    const std::string prefix = input.substr(slash + 1, star - slash - 1);
    const std::string extension = input.substr(star + 1);
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The length test comes first: it stops prefix and extension from overlapping and
            // keeps the subtraction below from wrapping.
            if (name.size() >= prefix.size() + extension.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    std::string outputFolder = argv[2];
    if (!outputFolder.empty() && outputFolder.back() != '/')
        outputFolder += '/';
    // One failure sets the exit code to 1, but the remaining pictures are still converted.
    int failed = 0;
    for (const std::string& name : names) {
        // Only the last dot counts; without one, npos makes substr keep the whole name.
        const auto dot = name.rfind('.');
        if (!convert(folder + '/' + name, outputFolder + name.substr(0, dot) + type, ms))
            failed = 1;
    }
    return failed;
}
