// The Qt host watches descriptors of input sources (the command service) with its notifiers.
#include "platform/iosource.h"
#include "platform/winhost.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace {

struct PipeSource : pl::IoSource {
    int fds[2] = {-1, -1};
    int reads = 0;
    PipeSource() {
        if (::pipe(fds) != 0) fds[0] = fds[1] = -1;
    }
    ~PipeSource() override {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    std::vector<int> WatchedFds() const override { return {fds[0]}; }
    void OnReadable() override {
        char c;
        if (::read(fds[0], &c, 1) == 1) ++reads;
    }
    void Send() { ASSERT_EQ(::write(fds[1], "x", 1), 1); }
};

// Runs the loop until the source has read n bytes, at most five seconds.
void RunUntil(const PipeSource& s, int n) {
    for (int i = 0; i < 500 && s.reads < n; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

}  // namespace

TEST(QtIoSource, TheLoopLetsASourceReadWhatArrives) {
    PipeSource s;
    ASSERT_GE(s.fds[0], 0);
    pl::WindowHost* host = pl::GetWindowHost();
    ASSERT_NE(host, nullptr);
    host->AddIoSource(&s);
    s.Send();
    RunUntil(s, 1);
    EXPECT_EQ(s.reads, 1);
    s.Send();
    RunUntil(s, 2);
    EXPECT_EQ(s.reads, 2);
    host->RemoveIoSource(&s);
    s.Send();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(s.reads, 2);  // no longer watched
}
