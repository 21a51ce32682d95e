#include "shell/hugepages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace zunel::memory {

void preferHugePages(char** argv) {
#ifdef __linux__
    constexpr const char* kTunable = "glibc.malloc.hugetlb=1";
    const char* current = std::getenv("GLIBC_TUNABLES");
    // Set already: by the start before this one, or by the user, whose choice stands.
    if (current && std::strstr(current, "glibc.malloc.hugetlb")) return;
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    if (!std::getline(mode, modes) || modes.find("[madvise]") == std::string::npos) return;
    const std::string before = current ? current : "";
    const std::string value = before.empty() ? kTunable : before + ':' + kTunable;
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Not started again: carry on as we are, and leave the environment as it was.
    if (current)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
#else
    (void)argv;
#endif
}

} // namespace zunel::memory
