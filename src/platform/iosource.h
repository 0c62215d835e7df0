// Input that arrives on file descriptors rather than through windows (the command service).
// The window host watches the descriptors and calls OnReadable from the program's loop, and
// OnWritable when a descriptor with output waiting has room again; both sets are asked for
// again after every call, since connections come and go.
#pragma once
#include <vector>

namespace pl {

class IoSource {
public:
    virtual ~IoSource() = default;
    virtual std::vector<int> WatchedFds() const = 0;
    virtual void OnReadable() = 0;
    // Descriptors holding output the other end has not taken yet; none most of the time.
    virtual std::vector<int> WaitingToWrite() const { return {}; }
    virtual void OnWritable() {}
    // Input already read that waits to be carried out (held back while a modal loop ran);
    // the host then calls OnReadable again although nothing new arrived.
    virtual bool HasPendingWork() const { return false; }
};

}  // namespace pl
