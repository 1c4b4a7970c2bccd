#pragma once
// How a worker tells the UI thread that its shared record changed: one posted message with
// no payload. The Windows side binds it to PostMessageW on the island window; tests count.
#include <functional>

namespace orlu {

using WorkerNotify = std::function<void()>;

} // namespace orlu
