// A fuzz target without libFuzzer: runs the target once over each file named, or found in a
// folder named, in name order, as libFuzzer's -runs=0 does. The native build links every
// target with it, so that the regression corpora run under its sanitizers with no build
// of their own (scripts/fuzz regress); fuzzing itself needs the libFuzzer build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> inputs_of(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path named = argv[i];
        if (!std::filesystem::is_directory(named)) {
            inputs.push_back(named);
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(named))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    size_t count = 0;
    for (const std::filesystem::path& input : inputs_of(argc, argv)) {
        std::ifstream file(input, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        data.reserve(1); // an empty input still comes at an address, as from libFuzzer
        // Named first: a sanitizer's report ends the process, and the last name is the input.
        std::fprintf(stderr, "input %s\n", input.c_str());
        LLVMFuzzerTestOneInput(data.data(), data.size());
        ++count;
    }
    std::fprintf(stderr, "ran %zu inputs\n", count);
    return 0;
}
