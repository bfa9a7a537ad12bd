// Where a kit record came from, and the errors and warnings of a run. Every
// message names its place: "file:line: ..." for sources, the binary file and
// record for built kits.
#pragma once
#include <string>
#include <vector>

namespace kit {

struct Origin {
    std::string file;
    int line = 0;  // 0: a place in a binary file, described by `file` alone
    std::string str() const;
};

class Diag {
public:
    void error(const Origin& at, const std::string& message);
    void warn(const Origin& at, const std::string& message);
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Everything, errors first, one message a line.
    std::string text() const;

private:
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
};

}  // namespace kit
