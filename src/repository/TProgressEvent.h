// The progress sink of long repository loops: (Position, Maximum). The main window shows
// its bar while 0 < Position < Maximum.
#pragma once

#include <cstdint>
#include <functional>

using TProgressEvent = std::function<void(int32_t position, int32_t maximum)>;
