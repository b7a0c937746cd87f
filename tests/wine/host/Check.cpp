/*
 * Keeps the list of cases, runs them in turn and counts a case as failed once fail has been called
 * during its body.
 */
#include "host/Check.h"

#include <cstring>

namespace winecheck {

namespace {
int failuresInCase = 0;
}

// A function's static is built on first use, so registrars in any file can add cases during static
// initialisation, whatever their order.
std::vector<Case>& registry() {
    static std::vector<Case> cases;
    return cases;
}

void fail(const char* file, int line, const std::string& what) {
    ++failuresInCase;
    const char* base = std::strrchr(file, '/');
    std::printf("    %s:%d: %s\n", base != nullptr ? base + 1 : file, line, what.c_str());
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

int runAll(const char* filter) {
    int passed = 0;
    int failed = 0;
    for (const Case& testCase : registry()) {
        if (filter != nullptr && std::strstr(testCase.name, filter) == nullptr) {
            continue;
        }
        failuresInCase = 0;
        std::printf("[ RUN  ] %s\n", testCase.name);
        std::fflush(stdout);
        testCase.body();
        if (failuresInCase == 0) {
            ++passed;
            std::printf("[  OK  ] %s\n", testCase.name);
        } else {
            ++failed;
            std::printf("[ FAIL ] %s\n", testCase.name);
        }
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // A filter that matches no case also gives 1.
    return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace winecheck
