// The Qt host watches descriptors of input sources (the command service) with its notifiers.
#include "platform/iosource.h"
#include "platform/winhost.h"
#include "support/qtwarnings.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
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

// Output the pipe would not take waits in the source until the loop says there is room.
struct PipeWriter : pl::IoSource {
    int fds[2] = {-1, -1};
    std::string waiting;
    int calls = 0;
    PipeWriter() {
        if (::pipe2(fds, O_NONBLOCK) != 0) fds[0] = fds[1] = -1;
    }
    ~PipeWriter() override {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    std::vector<int> WatchedFds() const override { return {}; }
    void OnReadable() override {}
    std::vector<int> WaitingToWrite() const override {
        return waiting.empty() ? std::vector<int>{} : std::vector<int>{fds[1]};
    }
    void OnWritable() override {
        ++calls;
        const ssize_t n = ::write(fds[1], waiting.data(), waiting.size());
        if (n > 0) waiting.erase(0, static_cast<std::size_t>(n));
    }
};

}  // namespace

TEST(QtIoSource, TheLoopLetsASourceWriteWhatWaitsAsRoomComes) {
    PipeWriter w;
    ASSERT_GE(w.fds[1], 0);
    const std::string full(4096, 'x');
    while (::write(w.fds[1], full.data(), full.size()) > 0) {}
    w.waiting = std::string(10000, 'y');
    pl::WindowHost* host = pl::GetWindowHost();
    ASSERT_NE(host, nullptr);
    host->AddIoSource(&w);
    std::size_t ys = 0;
    char buf[4096];
    for (int i = 0; i < 500 && ys < 10000; ++i) {
        ssize_t n;
        while ((n = ::read(w.fds[0], buf, sizeof buf)) > 0)
            for (ssize_t k = 0; k < n; ++k) ys += buf[k] == 'y' ? 1 : 0;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    EXPECT_EQ(ys, 10000u);
    EXPECT_TRUE(w.waiting.empty());
    EXPECT_GT(w.calls, 0);
    // Nothing waits now: the ever writable pipe calls the source no more.
    const int calls = w.calls;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(w.calls, calls);
    host->RemoveIoSource(&w);
}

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

// A source that closes its descriptors as soon as it is removed, as the command service does
// when the program ends: the loop turning afterwards polls none of them.
TEST(QtIoSource, ASourceRemovedAndClosedLeavesNoDescriptorPolled) {
    pl::WindowHost* host = pl::GetWindowHost();
    ASSERT_NE(host, nullptr);
    QtWarnings warnings;
    {
        PipeSource s;
        ASSERT_GE(s.fds[0], 0);
        host->AddIoSource(&s);
        host->RemoveIoSource(&s);
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (const std::string& said : warnings.Messages())
        EXPECT_EQ(said.find("Invalid socket"), std::string::npos) << said;
}
