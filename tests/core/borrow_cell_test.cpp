#include "core/borrow_cell.h"
#include "core/channel.h"

#include <gtest/gtest.h>

#include <thread>

namespace orlu {
namespace {

struct Record {
    int value = 0;
    int* drops = nullptr;
    ~Record() {
        if (drops) ++*drops;
    }
};

TEST(BorrowCell, EmptyOrBorrowedCellDropsTheHandler) {
    BorrowCell<Record> cell;
    EXPECT_EQ(cell.with([](Record&) { return 7; }, -1), -1) << "empty";

    cell.install(std::make_unique<Record>());
    bool nested_ran = true;
    EXPECT_TRUE(cell.with([&](Record& outer) {
        outer.value = 1;
        // A message that arrives while the App is borrowed (a nested modal loop) is dropped.
        nested_ran = cell.with([](Record& inner) { inner.value = 2; });
    }));
    EXPECT_FALSE(nested_ran);
    EXPECT_EQ(cell.with([](Record& r) { return r.value; }, -1), 1);
    EXPECT_FALSE(cell.borrowed());
}

TEST(BorrowCell, InstallHandsBackThePreviousValueAndTakeEmptiesTheCell) {
    int drops = 0;
    BorrowCell<Record> cell;
    auto make = [&](int value) {
        auto record = std::make_unique<Record>();
        record->value = value;
        record->drops = &drops;
        return record;
    };
    cell.install(make(1));
    auto previous = cell.install(make(2));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->value, 1);
    previous.reset();
    EXPECT_EQ(drops, 1);

    std::unique_ptr<Record> during_borrow;
    cell.with([&](Record&) { during_borrow = cell.take(); });
    EXPECT_EQ(during_borrow, nullptr) << "the borrowed value cannot be taken";
    auto taken = cell.take();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->value, 2);
    EXPECT_FALSE(cell.has_value());
}

TEST(Channel, DroppingTheSenderEndsTheWorkerAfterTheQueueDrains) {
    auto [sender, receiver] = make_channel<int>();
    std::vector<int> received;
    std::thread worker([&, receiver = receiver] {
        while (auto value = receiver.receive()) received.push_back(*value);
    });
    sender.send(1);
    sender.send(2);
    sender.reset();
    worker.join();
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
    EXPECT_FALSE(sender.send(3)) << "no channel any more";
}

TEST(Channel, TimedReceiveReturnsNothingOnTimeOut) {
    auto [sender, receiver] = make_channel<int>();
    EXPECT_FALSE(receiver.receive_for(std::chrono::milliseconds(5)).has_value());
    EXPECT_FALSE(receiver.closed());
    sender.send(4);
    EXPECT_EQ(receiver.receive_for(std::chrono::milliseconds(5)), 4);
    Sender<int> moved = std::move(sender);
    EXPECT_FALSE(receiver.closed()) << "moving a sender keeps the channel open";
    moved.reset();
    EXPECT_TRUE(receiver.closed());
}

} // namespace
} // namespace orlu
