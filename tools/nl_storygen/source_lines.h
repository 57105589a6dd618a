#pragma once
// The line loop every story source shares: CR LF or LF ends, blank lines and "#" comments
// skipped; the callback gets the line and its number and returns false to stop.
#include <sstream>
#include <string>

namespace storygen {

template <typename Fn>
bool ForEachSourceLine(const std::string& text, Fn fn) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (!fn(line, number)) return false;
    }
    return true;
}

}  // namespace storygen
