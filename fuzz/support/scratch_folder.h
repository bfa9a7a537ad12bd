// Scenario readers take their files from the current folder, so their fuzz
// targets work in a scratch folder of their own. libFuzzer reads its corpus
// and writes its findings by relative paths between the inputs, so each
// input makes the scratch folder current only for as long as it runs.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fuzzsupport {

// Makes the scratch folder once (removed at exit) and returns its path.
inline const char* scratchFolder() {
    static char dir[] = "/tmp/thn3-fuzz-XXXXXX";
    static bool made = false;
    if (!made) {
        if (!mkdtemp(dir)) std::abort();
        made = true;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
    }
    return dir;
}

// The scratch folder is current while this lives; the folder that was
// current before it comes back afterwards.
class InScratchFolder {
public:
    InScratchFolder() : back_(open(".", O_RDONLY | O_DIRECTORY)) {
        if (back_ < 0 || chdir(scratchFolder()) != 0) std::abort();
    }
    ~InScratchFolder() {
        if (fchdir(back_) != 0) std::abort();
        close(back_);
    }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    int back_;
};

}  // namespace fuzzsupport
