#pragma once

// The yardstick for the loader: a plain single-pass parser of a cycle file's bytes, written as
// tightly as anyone would for this one format and nothing else. It maps the file, splits on ';'
// and line ends, and turns the same 35 fields the loader reads into columns with a hand parser of
// decimal-comma numbers. It checks nothing beyond what it needs not to read out of bounds, so a
// loader that also keeps its rules and error texts can aim at a small multiple of it, not at it.

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zunel::bench {

struct FloorColumns {
    std::vector<double> decimals[19]; // fields 1, 2, 8, 48, 9..16, 84, 85 and spare
    std::vector<int32_t> wholes[19];  // fields 3, 4, 5, 7, 53, 54, 55, 17..24, 83 ...
    std::vector<uint8_t> flags[5];    // fields 28, 29, 30, 34, 36
    size_t rows = 0;
};

namespace floordetail {

inline int32_t whole(const char* p, const char* end) {
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    int32_t v = 0;
    for (; p < end; ++p)
        v = v * 10 + (*p - '0');
    return negative ? -v : v;
}

inline double decimal(const char* p, const char* end) {
    static constexpr double kScale[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    int64_t mantissa = 0;
    int fraction = -1;
    for (; p < end; ++p) {
        if (*p == ',') {
            fraction = 0;
            continue;
        }
        mantissa = mantissa * 10 + (*p - '0');
        if (fraction >= 0) ++fraction;
    }
    const double v = double(mantissa) * kScale[fraction > 0 ? (fraction < 10 ? fraction : 9) : 0];
    return negative ? -v : v;
}

} // namespace floordetail

// Parses the file at path into columns; returns false when it cannot be opened or mapped.
inline bool parseFloor(const char* path, FloorColumns& out) {
    using namespace floordetail;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    const size_t size = size_t(st.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return false;
    const char* data = static_cast<const char*>(mapped);
    const char* const end = data + size;

    // A guess at the row count from the first line's length, so the columns grow once at most.
    size_t guess = 1024;
    for (const char* p = data; p < end; ++p)
        if (*p == '\n') {
            guess = size / size_t(p - data + 1) * 2 + 16;
            break;
        }
    for (auto& c : out.decimals) {
        c.clear();
        c.reserve(guess);
    }
    for (auto& c : out.wholes) {
        c.clear();
        c.reserve(guess);
    }
    for (auto& c : out.flags) {
        c.clear();
        c.reserve(guess);
    }
    out.rows = 0;

    static constexpr int kDecimal[] = {1, 2, 8, 48, 9, 10, 11, 12, 13, 14, 15, 16};
    static constexpr int kWhole[] = {3, 4, 5, 7, 53, 54, 55, 17, 18, 19, 20, 21, 22, 23, 24};
    static constexpr int kFlag[] = {28, 29, 30, 34, 36};
    const char* starts[100];
    const char* ends[100];

    const char* p = data;
    // Skip the header.
    while (p < end && *p != '\n')
        ++p;
    ++p;
    while (p < end) {
        int count = 0;
        const char* fieldStart = p;
        while (p < end && *p != '\n' && *p != '\r') {
            if (*p == ';') {
                if (count < 99) {
                    starts[count] = fieldStart;
                    ends[count] = p;
                    ++count;
                }
                fieldStart = p + 1;
            }
            ++p;
        }
        if (count < 99) {
            starts[count] = fieldStart;
            ends[count] = p;
            ++count;
        }
        while (p < end && (*p == '\r' || *p == '\n'))
            ++p;
        if (count < 86 || ends[0] - starts[0] != 1 || *starts[0] < '0' || *starts[0] > '3') continue;
        int d = 0;
        for (int c : kDecimal)
            out.decimals[d++].push_back(decimal(starts[c], ends[c]));
        int w = 0;
        for (int c : kWhole)
            out.wholes[w++].push_back(whole(starts[c], ends[c]));
        int g = 0;
        for (int c : kFlag)
            out.flags[g++].push_back(ends[c] - starts[c] == 1 && *starts[c] == '1');
        out.wholes[w].push_back(whole(starts[83], ends[83]));
        out.decimals[d++].push_back(decimal(starts[84], ends[84]));
        out.decimals[d].push_back(decimal(starts[85], ends[85]));
        ++out.rows;
    }
    ::munmap(mapped, size);
    return true;
}

} // namespace zunel::bench
