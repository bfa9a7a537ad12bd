// The key-binding file KEYS.T3 on arbitrary bytes: every binding it leaves
// is unbound or a key code of one byte, and the lowest command of a key is
// never above a command bound to it.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/screens/key_bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder here;
    fuzzsupport::put(kKeyFileName, data, size);
    readKeyBindings();
    std::remove(kKeyFileName);
    for (int n = 0; n < kMapCommands; ++n) {
        const int key = keyBinding(n);
        if (key < -1 || key > 255) __builtin_trap();
        if (key >= 0 && (commandForKey(key) < 0 || commandForKey(key) > n)) __builtin_trap();
    }
    const std::string_view word(reinterpret_cast<const char*>(data), size);
    const int key = parseKeyName(word);
    if (key < -1 || key > 255) __builtin_trap();
    if (keyLineBinding(word) < -1 || keyLineBinding(word) > 255) __builtin_trap();
    return 0;
}
