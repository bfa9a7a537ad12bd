// The desktop backend: SDL2 for the window, input, message boxes and the
// sound device, and the system clock.
#pragma once
#include <memory>
#include <string>

#include "engine/platform/backend.h"

namespace plat {

// Starts SDL's video; null with a message when there is no desktop to use.
std::unique_ptr<Backend> createSdlBackend(std::string* error);

}  // namespace plat
